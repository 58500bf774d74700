// The inspector entry of a pin that nothing feeds: its label and type chooser, no children, never expanded.
#pragma once

#include "inspector/NodeStackData.h"

namespace Veltra {

class NsPinData : public NodeStackData {
public:
    NsPinData(NodeStackItemComponent* row, NodePin* pin, int depth);

    void onItemEvent(const ChangeEvent& event) override;
    juce::String tooltip() const override;
    std::unique_ptr<juce::ComboBox> createTypeComboBox() const override;
    juce::PopupMenu createTypeMenu() const override;
    bool applyTypeChoice(int id) override;
    bool isCollapsible() const override { return false; }
    void rename(const juce::String&) override {}
    void updateTexts() override;
    NodeItem* item() const override { return nullptr; }
    NodePin* pin() const override { return pin_; }

private:
    NodePin* pin_;
};

}  // namespace Veltra
