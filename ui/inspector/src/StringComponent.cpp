// The string value node's editor.
#include "inspector/StringComponent.h"

#include "inspector/TextCommit.h"
#include "services/AppServices.h"
#include "nodes/NodeItem.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Edits a node's string in a multi-line text box. Since Return inserts a line break, text is
// committed when the box loses focus or the editor is destroyed, and an unchanged text writes
// nothing. The two constructors with a pin or pin info ignore that argument.
StringComponent::StringComponent(const StringPinInfo*, NodeItem* node) : StringComponent(node) {}

StringComponent::StringComponent(NodePin*, NodeItem* node) : StringComponent(node) {}

StringComponent::StringComponent(NodeItem* node) : ItemSubComponent(node) {
    text_ = getAppLookAndFeel().createTextEditor(this, 0, 1);
    setOpaque(false);
    text_->setMultiLine(true, true);
    text_->setReturnKeyStartsNewLine(true);
    text_->setText(target().getAttributeValue<std::string>(A_VALUE), juce::dontSendNotification);
    text_->addListener(this);
}

StringComponent::~StringComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
    // Saves text still being typed when the editor closes. Observation has ended by now, so this
    // write cannot call back into a half-destroyed editor.
    commitEditedText(item(), A_VALUE, text_->getText());
    text_->removeListener(this);
}

void StringComponent::refreshFromItem(const ChangeEvent&, void*) {
    text_->setText(target().getAttributeValue<std::string>(A_VALUE), juce::dontSendNotification);
}

void StringComponent::resized() { text_->setBounds(43, 0, getWidth() - 43, getPreferredHeight()); }

void StringComponent::textEditorFocusLost(juce::TextEditor&) { commitEditedText(item(), A_VALUE, text_->getText()); }

}  // namespace Veltra
