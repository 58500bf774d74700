// The full editor of an enum value node: a combo box of the enum's values (in category submenus), or, for an
// enum that declares none, the label "Value" with a numeric box. Every written value is snapped to a declared
// one.
#pragma once

#include <memory>

#include "inspector/EditTransaction.h"
#include "inspector/ItemSubComponent.h"
#include "widgets/MultiComboBox.h"
#include "widgets/NumericBox.h"

namespace Veltra {

class EnumPinInfo;
class NodePin;

class EnumComponent : public ItemSubComponent, public NumericBoxListener, public juce::ComboBox::Listener {
public:
    EnumComponent(const EnumPinInfo* info, NodeItem* node);
    EnumComponent(NodePin* pin, NodeItem* node);
    ~EnumComponent() override;

    int getPreferredHeight() const override { return 16; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void valueChanged(NumericBox& box) override;
    void dragEnded(NumericBox& box) override;

    // Null in the form without values.
    MultiComboBox* comboBox() { return combo_.get(); }
    NumericBox* numericBox() { return box_.get(); }
    juce::Label* valueLabel() { return label_.get(); }

private:
    EnumComponent(const EnumPinInfo& info, NodePin* pin, NodeItem* node, int32_t initial);
    void select(int32_t value);
    void write(int32_t value, const UndoGrouping& grouping);

    const EnumPinInfo& info_;
    NodePin* pin_;
    std::unique_ptr<juce::PopupMenu> menu_;
    std::unique_ptr<MultiComboBox> combo_;
    std::unique_ptr<juce::Label> label_;
    std::unique_ptr<NumericBox> box_;
};

}  // namespace Veltra
