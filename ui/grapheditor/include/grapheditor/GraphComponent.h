// The box of a nested graph: one input pin per input linker on top, one output pin per output linker below,
// kept in step with the graph's linkers; forwards connection changes of its input linkers to the panel.
#pragma once

#include "grapheditor/NodeItemComponent.h"
#include "nodes/ChangeManager.h"

namespace Veltra {

class NodeGraph;
class Node;

class GraphComponent : public NodeItemComponent, public MessageThreadNodeItemObserver {
public:
    static constexpr uint32_t kGraphMask = ITEM_ADDED | LINKER_ORDER_CHANGED;                           // 257
    static constexpr uint32_t kScriptedGraphMask = ITEM_ADDED | LINKER_ORDER_CHANGED | ITEM_VALUE_CHANGED;  // 289
    static constexpr uint32_t kInputLinkerMask = ITEM_DELETE | CONNECTION_CHANGED;                        // 6
    static constexpr uint32_t kOutputLinkerMask = ITEM_DELETE;                                            // 2

    GraphComponent(NodeGraphEditorPanel& panel, NodeGraph* graph);
    ~GraphComponent() override;

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

private:
    NodeGraph& graph() const;
    void addLinkerPin(Node* linker, bool insertAtIndex);
    void removeLinkerPin(Node* linker);
    void moveLinkerPin(Node* linker);
    void linkerPinsChanged();
};

}  // namespace Veltra
