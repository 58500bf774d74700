// The note node's editor: colour swatch and three-line text.
#include "inspector/AnnotationComponent.h"

#include "inspector/EditTransaction.h"
#include "inspector/TextCommit.h"
#include "services/AppServices.h"
#include "nodes/NodeItem.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Shows a node's A_COLOR in a swatch beside its A_VALUE text and writes user edits back to the
// node. A colour change goes out at once through applyEdit, while typed text waits until the
// editor loses focus or this component is destroyed. refreshFromItem runs the other way and
// reloads both widgets from the node.
AnnotationComponent::AnnotationComponent(NodeItem* node) : ItemSubComponent(node) {
    setOpaque(false);
    text_ = getAppLookAndFeel().createTextEditor(this, 0, 3);
    text_->setText(target().getAttributeValue<std::string>(A_VALUE), juce::dontSendNotification);
    text_->addListener(this);
    swatch_ = ColorSwatch::create(false);
    swatch_->setListener(this);
    const Vec3<float> c = readFloat3(target(), A_COLOR);
    swatch_->setColor(ColorF::fromRgb(c.x, c.y, c.z));
    addAndMakeVisible(*swatch_);
}

AnnotationComponent::~AnnotationComponent() {
    // Observation ends before the commit, so a change raised by that last write is not reported to
    // a component already being destroyed.
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
    // Saves text typed while the editor still had the focus, which would otherwise be lost with
    // the widget.
    commitText();
    text_->removeListener(this);
}

void AnnotationComponent::refreshFromItem(const ChangeEvent&, void*) {
    const Vec3<float> c = readFloat3(target(), A_COLOR);
    swatch_->setColor(ColorF::fromRgb(c.x, c.y, c.z));
    text_->setText(target().getAttributeValue<std::string>(A_VALUE), juce::dontSendNotification);
}

void AnnotationComponent::resized() {
    swatch_->setBounds(0, 0, 40, getPreferredHeight());
    text_->setBounds(43, 0, getWidth() - 43, 80);
}

void AnnotationComponent::textEditorFocusLost(juce::TextEditor&) { commitText(); }

void AnnotationComponent::commitText() { commitEditedText(item(), A_VALUE, text_->getText()); }

void AnnotationComponent::colorChanged(ColorSwatch& swatch) {
    const std::array<float, 3> rgb = swatch.color().rgb();
    // Grouping by this component lets a run of swatch changes merge into one undo step.
    applyEdit(item(), A_COLOR, mergedEdit(this),
              [&](NodeItem& target) { writeFloat3(target, A_COLOR, {rgb[0], rgb[1], rgb[2]}); });
}

}  // namespace Veltra
