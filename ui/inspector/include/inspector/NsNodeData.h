// The inspector entry of a node: the selected node, or the node that feeds a pin. Its children are all of
// the node's pins. A node that feeds graph inputs (or is shown on its own) merges the descriptions of the pins
// it feeds, for its editors, and observes the nodes it feeds.
#pragma once

#include "inspector/NodeStackData.h"
#include "nodes/NodePinInfo.h"

namespace Veltra {

class Node;

class NsNodeData : public NodeStackData {
public:
    NsNodeData(NodeStackItemComponent* row, NodePin* pin, Node* node, int depth);

    void onItemEvent(const ChangeEvent& event) override;
    juce::String tooltip() const override;
    std::unique_ptr<juce::ComboBox> createTypeComboBox() const override;
    juce::PopupMenu createTypeMenu() const override;
    bool applyTypeChoice(int id) override;
    std::unique_ptr<juce::Component> createEditor() override;
    std::unique_ptr<juce::Component> createCompactEditor() override;
    std::vector<NodePin*> childPins() const override;
    bool hasPreview() const override;
    void rename(const juce::String& name) override;
    void updateTexts() override;
    NodeItem* item() const override;
    NodePin* pin() const override { return pin_; }

    Node* node() const { return node_; }
    // Whether the editors take the merged descriptions: no pin, or the pin of a linker node.
    bool usesMergedDescription() const;
    const FloatPinInfo& mergedFloatInfo() const { return floatInfo_; }
    const IntPinInfo& mergedIntInfo() const { return intInfo_; }
    const EnumPinInfo& mergedEnumInfo() const { return enumInfo_; }
    const TransformPinInfo& mergedTransformInfo() const { return transformInfo_; }
    const StringPinInfo& mergedStringInfo() const { return stringInfo_; }

private:
    void mergeDescriptions();

    NodePin* pin_;
    Node* node_;
    FloatPinInfo floatInfo_;
    IntPinInfo intInfo_;
    EnumPinInfo enumInfo_;
    TransformPinInfo transformInfo_{3};
    StringPinInfo stringInfo_;
};

}  // namespace Veltra
