// The enum value node's editor.
#include "inspector/EnumComponent.h"

#include "inspector/EditTransaction.h"
#include "inspector/EnumChoices.h"
#include "nodes/NodeItem.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

// Edits an enum attribute through a combo box when the enum has choices, and through a label and a
// numeric box when it has none. The constructor decides once which set exists, and the other
// methods tell the cases apart by testing combo_ for null. User input goes through write() into an
// undoable edit of A_VALUE, while refreshFromItem carries the item's value back to the control.
const EnumPinInfo& orEmpty(const EnumPinInfo* info) {
    // Static, because callers receive a reference that must stay valid after the return.
    static const EnumPinInfo empty;
    return info != nullptr ? *info : empty;
}

const EnumPinInfo& infoOfPin(NodePin* pin) { return orEmpty(orNull(pin).info().enumInfo); }

}  // namespace

EnumComponent::EnumComponent(const EnumPinInfo* info, NodeItem* node)
    : EnumComponent(orEmpty(info), nullptr, node, orNull(node).getAttributeValue<int32_t>(A_VALUE)) {}

EnumComponent::EnumComponent(NodePin* pin, NodeItem* node)
    : EnumComponent(infoOfPin(pin), pin, node, orNull(pin).getInt()) {}

EnumComponent::EnumComponent(const EnumPinInfo& info, NodePin* pin, NodeItem* node, int32_t initial)
    : ItemSubComponent(node), info_(info), pin_(pin) {
    if (info_.count > 0) {
        menu_ = std::make_unique<juce::PopupMenu>(buildEnumPopupMenu(info_));
        combo_ = MultiComboBox::create("", menu_.get());
        combo_->setEditableText(false);
        combo_->addListener(this);
        addAndMakeVisible(*combo_);
        select(initial);
    } else {
        label_ = std::make_unique<juce::Label>("", "Value");
        label_->setJustificationType(juce::Justification::centredLeft);
        label_->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label_);
        box_ = std::make_unique<NumericBox>(1.0);
        box_->setLimits(-NumericBox::kNoLimit, NumericBox::kNoLimit, -NumericBox::kNoLimit, NumericBox::kNoLimit);
        box_->setValue(snapEnumValue(info_, initial), false);
        box_->addListener(this);
        addAndMakeVisible(*box_);
    }
}

// The combo box was created on a raw pointer to menu_, so it has to go before the menu does.
EnumComponent::~EnumComponent() {
    combo_.reset();
    box_.reset();
    label_.reset();
    menu_.reset();
}

// Selects by item id and reads the id back to see whether the menu holds it. A value missing from
// the menu is appended as a new item if the enum has a label for it; without a label nothing is
// added. No notification is sent, so a refresh never comes back as an edit through
// comboBoxChanged.
void EnumComponent::select(int32_t value) {
    const int id = enumItemId(value);
    combo_->setSelectedId(id, juce::dontSendNotification);
    if (combo_->getSelectedId() == id) return;
    const std::string_view label = info_.valueLabel(value);
    if (label.empty()) return;
    combo_->addItem(juce::String(std::string(label)), id);
    combo_->setSelectedId(id, juce::dontSendNotification);
}

void EnumComponent::refreshFromItem(const ChangeEvent&, void*) {
    const int32_t v = snapEnumValue(info_, target().getAttributeValue<int32_t>(A_VALUE));
    if (combo_ != nullptr)
        select(v);
    else
        box_->setValue(v, false);
}

void EnumComponent::resized() {
    if (combo_ != nullptr) {
        combo_->setBounds(43, 0, getWidth() - 43, 16);
    } else {
        label_->setBounds(0, 0, 40, 16);
        box_->setBounds(43, 0, 77, 16);
    }
}

void EnumComponent::write(int32_t value, const UndoGrouping& grouping) {
    applyEdit(item(), A_VALUE, grouping, [value](NodeItem& target) { target.setAttributeValue(A_VALUE, value); });
}

void EnumComponent::comboBoxChanged(juce::ComboBox* box) {
    const int id = box->getSelectedId();
    // Id 0 is JUCE's mark for no selection and names no enum value, so nothing is written.
    if (id == 0) return;
    write(snapEnumValue(info_, enumValueOfId(id)), discreteEdit());
}

void EnumComponent::valueChanged(NumericBox& box) {
    write(snapEnumValue(info_, std::floor(box.getValue())), boxEdit(this, box));
}

// Closes the run of merged box edits, so that the next drag becomes an undo step of its own.
void EnumComponent::dragEnded(NumericBox&) { endEditMerging(); }

}  // namespace Veltra
