// The compact enum editor.
#include "inspector/CompactEnumComponent.h"

#include "inspector/EditTransaction.h"
#include "inspector/EnumChoices.h"
#include "nodes/NodeItem.h"
#include "nodes/NodePinInfo.h"

namespace Veltra {

// Edits a node's integer A_VALUE through a combo box filled from the enum's pin information.
// Values pass through enumItemId on the way to the box and through enumValueOfId on the way back
// to the node.
CompactEnumComponent::CompactEnumComponent(NodeItem* node, const juce::String& name, const EnumPinInfo* info)
    : CompactValueComponent(node, name) {
    // Takes the place of a null info, and is static so that it is built once for all editors.
    static const EnumPinInfo empty;
    menu_ = std::make_unique<juce::PopupMenu>(buildEnumPopupMenu(info != nullptr ? *info : empty));
    // The combo box is given a pointer to the menu, so menu_ is built first and, in the
    // destructor, released last.
    combo_ = MultiComboBox::create("", menu_.get());
    combo_->setEditableText(false);
    combo_->addListener(this);
    addAndMakeVisible(*combo_);
    combo_->setSelectedId(enumItemId(target().getAttributeValue<int32_t>(A_VALUE)), juce::dontSendNotification);
}

CompactEnumComponent::~CompactEnumComponent() {
    stopObservingNode();
    combo_.reset();
    menu_.reset();
}

void CompactEnumComponent::onNodeItemChange(const ChangeEvent&, void*) {
    combo_->setSelectedId(enumItemId(target().getAttributeValue<int32_t>(A_VALUE)), juce::dontSendNotification);
}

void CompactEnumComponent::comboBoxChanged(juce::ComboBox* box) {
    // JUCE reports id 0 when nothing is selected, and there is then no value to write.
    if (box != combo_.get() || box->getSelectedId() == 0) return;
    const int32_t value = enumValueOfId(box->getSelectedId());
    applyEdit(item(), A_VALUE, discreteEdit(), [value](NodeItem& target) { target.setAttributeValue(A_VALUE, value); });
}

}  // namespace Veltra
