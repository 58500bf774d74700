// The compact bool editor.
#include "inspector/CompactBoolComponent.h"

#include "inspector/EditTransaction.h"
#include "nodes/NodeItem.h"

namespace Veltra {

// Puts a toggle button after the name label of the compact base and keeps it in step with the
// node's boolean A_VALUE. Node changes arrive through onNodeItemChange, and clicks go back through
// applyEdit.
CompactBoolComponent::CompactBoolComponent(NodeItem* node, const juce::String& name)
    : CompactValueComponent(node, name) {
    button_.setToggleState(target().getAttributeValue<bool>(A_VALUE), juce::dontSendNotification);
    button_.addListener(this);
    addAndMakeVisible(button_);
}

CompactBoolComponent::~CompactBoolComponent() {
    // Ends observation while button_ still exists, since onNodeItemChange uses it.
    stopObservingNode();
    button_.removeListener(this);
}

void CompactBoolComponent::onNodeItemChange(const ChangeEvent&, void*) {
    // Sent silently, so that showing a node change does not come back as a click.
    button_.setToggleState(target().getAttributeValue<bool>(A_VALUE), juce::dontSendNotification);
}

void CompactBoolComponent::buttonClicked(juce::Button*) {
    const bool on = button_.getToggleState();
    applyEdit(item(), A_VALUE, discreteEdit(), [on](NodeItem& target) { target.setAttributeValue(A_VALUE, on); });
}

}  // namespace Veltra
