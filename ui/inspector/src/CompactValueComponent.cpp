// The compact editors' base: name label, observation and the label/widget split.
#include "inspector/CompactValueComponent.h"

#include <algorithm>

#include "services/AppServices.h"
#include "nodes/NullObjects.h"

namespace Veltra {

// Common ground of the compact editors: a name label on the left, observation of the node and the
// split of the width. Derived classes add their widget as the next child and receive value changes
// from the ChangeManager.
CompactValueComponent::CompactValueComponent(NodeItem* node, const juce::String& name) : item_(node) {
    label_ = std::make_unique<juce::Label>("", name + ":");
    label_->setBorderSize(juce::BorderSize<int>(0));
    label_->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*label_);
    if (ChangeManager* changes = AppServices::changeManager())
        changes->observeItem(item_, this, ITEM_VALUE_CHANGED, nullptr);
    // Clicks on the row itself fall through to what lies behind it, while child widgets still get
    // theirs.
    setInterceptsMouseClicks(false, true);
}

// A repeat for derived classes that have already stopped observing in their own destructors.
CompactValueComponent::~CompactValueComponent() { stopObservingNode(); }

void CompactValueComponent::stopObservingNode() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

NodeItem& CompactValueComponent::target() const { return orNull(item_); }

int CompactValueComponent::labelAreaWidth(int width) {
    // Up to 120 the label gets half, beyond that a quarter of the extra width: 100 gives 50, 120
    // gives 60 and 200 gives 80.
    const int l = width <= 120 ? width / 2 : (width - 120) / 4 + 60;
    return std::min(l, width);
}

void CompactValueComponent::resized() {
    const int width = getWidth();
    const int l = labelAreaWidth(width);
    label_->setBounds(0, 0, std::max(0, l - 3), getHeight());
    // Child 0 is the label, so child 1 is the first widget a derived class added.
    if (getNumChildComponents() > 1) getChildComponent(1)->setBounds(l, 0, width - l, getHeight());
}

}  // namespace Veltra
