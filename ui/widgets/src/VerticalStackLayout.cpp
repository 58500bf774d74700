// The vertical stack: one guarded pass places the visible children and takes the stack's height.
#include "widgets/VerticalStackLayout.h"

namespace Veltra {

VerticalStackLayout::VerticalStackLayout() = default;

VerticalStackLayout::~VerticalStackLayout() {
    // The flag keeps the removals from laying out what is left; without margins nothing is looked up.
    inLayout_ = true;
    margins_.clear();
    for (int i = getNumChildComponents(); --i >= 0;) delete getChildComponent(i);
}

juce::Component* VerticalStackLayout::addComponent(std::unique_ptr<juce::Component> component, int margin) {
    juce::Component* added = component.release();
    if (added == nullptr) return nullptr;
    margins_[added] = margin;
    addAndMakeVisible(added);
    return added;
}

int VerticalStackLayout::getMargin(juce::Component* component) const {
    const auto found = margins_.find(component);
    return found != margins_.end() ? found->second : 0;
}

void VerticalStackLayout::resized() { layoutChildren(); }

void VerticalStackLayout::childBoundsChanged(juce::Component*) { layoutChildren(); }

void VerticalStackLayout::childrenChanged() {
    // A margin stays only with a child: a later component at a freed address starts without one.
    for (auto entry = margins_.begin(); entry != margins_.end();)
        entry = entry->first->getParentComponent() != this ? margins_.erase(entry) : std::next(entry);
}

void VerticalStackLayout::layoutChildren() {
    if (inLayout_) return;
    inLayout_ = true;
    int y = 0;
    for (juce::Component* child : getChildren()) {
        if (!child->isVisible()) continue;
        const int margin = getMargin(child);
        child->setBounds(margin, y + margin, getWidth() - 2 * margin, child->getHeight());
        y += 2 * margin + child->getHeight();
    }
    setSize(getWidth(), y);
    inLayout_ = false;
}

}  // namespace Veltra
