// The inspector entry of a node graph: the selected graph, or a graph that feeds a pin (owned by it, or
// connected through one of its output linkers). Its children are the first pins of its input linkers, or of
// its output linkers when the graph's inspector side is 2.
#pragma once

#include "inspector/NodeStackData.h"

namespace Veltra {

class NodeGraph;

class NsGraphData : public NodeStackData {
public:
    // The graph may be null: a pin owns a graph that gives it no output. Settles the graph's inspector side.
    NsGraphData(NodeStackItemComponent* row, NodePin* pin, NodeGraph* graph, int depth);

    void onItemEvent(const ChangeEvent& event) override;
    juce::String tooltip() const override;
    std::unique_ptr<juce::ComboBox> createTypeComboBox() const override;
    juce::PopupMenu createTypeMenu() const override;
    bool applyTypeChoice(int id) override;
    std::unique_ptr<juce::Component> createEditor() override;
    std::unique_ptr<MiniIconButton> createSwitchButton() const override;
    void toggleInputsOutputs() override;
    juce::String switchButtonText() const override;
    std::vector<NodePin*> childPins() const override;
    void rename(const juce::String& name) override;
    void updateTexts() override;
    NodeItem* item() const override;
    NodePin* pin() const override { return pin_; }

    NodeGraph* graph() const { return graph_; }

private:
    NodePin* pin_;
    NodeGraph* graph_;
};

}  // namespace Veltra
