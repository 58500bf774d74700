// The compact editor of an enum value node with declared values: a combo box of them, unsnapped.
#pragma once

#include <memory>

#include "inspector/CompactValueComponent.h"
#include "widgets/MultiComboBox.h"

namespace Veltra {

class EnumPinInfo;

class CompactEnumComponent : public CompactValueComponent, public juce::ComboBox::Listener {
public:
    CompactEnumComponent(NodeItem* node, const juce::String& name, const EnumPinInfo* info);
    ~CompactEnumComponent() override;

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    MultiComboBox& comboBox() { return *combo_; }

private:
    std::unique_ptr<juce::PopupMenu> menu_;
    std::unique_ptr<MultiComboBox> combo_;
};

}  // namespace Veltra
