// The bool value node's editor.
#include "inspector/BoolComponent.h"

#include "inspector/EditTransaction.h"
#include "nodes/NodeItem.h"

namespace Veltra {

// Edits a node's boolean A_VALUE with one toggle button. The constructor and refreshFromItem copy
// the node's value to the button, and buttonClicked sends the button's state back through
// applyEdit as an undoable edit.
BoolComponent::BoolComponent(NodeItem* node) : ItemSubComponent(node) {
    setOpaque(false);
    button_ = std::make_unique<juce::ToggleButton>("Enabled");
    button_->setToggleState(target().getAttributeValue<bool>(A_VALUE), juce::dontSendNotification);
    button_->addListener(this);
    addAndMakeVisible(*button_);
}

BoolComponent::~BoolComponent() { button_->removeListener(this); }

void BoolComponent::refreshFromItem(const ChangeEvent&, void*) {
    // Without dontSendNotification, JUCE would call buttonClicked from here and turn a refresh
    // into a new edit.
    button_->setToggleState(target().getAttributeValue<bool>(A_VALUE), juce::dontSendNotification);
}

void BoolComponent::resized() { button_->setBounds(43, 0, getWidth() - 43, 16); }

void BoolComponent::buttonClicked(juce::Button*) {
    // JUCE flips the toggle before it calls the listener, so this is already the new state.
    const bool on = button_->getToggleState();
    applyEdit(item(), A_VALUE, discreteEdit(), [on](NodeItem& target) { target.setAttributeValue(A_VALUE, on); });
}

}  // namespace Veltra
