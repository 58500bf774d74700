// The scripted graph (GT_SCRIPTED): a graph whose content a script makes. It always holds its input node
// "__inputs__"; only its linkers may be edited by the user, and the input node can be neither deleted nor
// replaced (nor an input linker while the input node is locked).
#pragma once

#include <string>
#include <vector>

#include "foundation/RefCounter.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/graphs/ScriptedGraphInputNode.h"
#include "nodetypes/graphs/ScriptedPinInfo.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

class ScriptedGraph : public NodeGraph {
public:
    static constexpr const char* kInputNodeName = "__inputs__";
    static constexpr Vec2<float> kInputNodePosition{100.0f, -70.0f};

    ScriptedGraph(NodeItemOwner* owner, const std::string& name, Vec2<float> position);
    ~ScriptedGraph() override;

    // Builds the graph with the scripted graph description, whatever info it is given.
    static NodeItem* create(const NodeGraphInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            Vec2<float> position);

    // A_COLOR when any component is not zero (at gamma 0.4545455), else the graph type's colour.
    uint32_t colour() const override;
    // A_EXECUTE and A_RELOAD are never saved; A_SCRIPT only while no script file is named.
    bool isAttributeSaved(AttributeId id) const override;
    // Without a script: resets A_RELOAD and A_EXECUTE and reports a change. Editing A_SCRIPT directly drops
    // the script file name, so that the edited text is what gets saved.
    bool onEvaluate() override;
    // On a fresh copy: shares the source's input pin descriptions and keeps exactly one input node.
    void copyInternalState(const NodeItem& source) override;
    // Only linker nodes are editable.
    bool isItemEditable(const NodeItem* item) const override;
    void deleteItem(NodeItem* item, bool notifyUpdate) override;
    Node* replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo, bool configurePins) override;
    NodeGraph* replaceByGraph(NodeItem* item, NodeGraphType type, bool notify, bool recordUndo) override;

    ScriptedGraphInputNode* inputNode() const { return inputNode_; }
    // Entry i describes pin i of the input node; null means the standard description of its linker's type.
    const std::vector<RefPtr<ScriptedPinInfo>>& inputPinInfos() const { return inputPinInfos_; }

protected:
    // For graph types built on the scripted graph (the render job graph).
    ScriptedGraph(const NodeGraphInfo& info, NodeItemOwner* owner, const std::string& name, Vec2<float> position);

private:
    // The input node, and an input linker while the input node is locked.
    bool isProtected(const NodeItem* item) const;

    ScriptedGraphInputNode* inputNode_ = nullptr;
    std::vector<RefPtr<ScriptedPinInfo>> inputPinInfos_;
};

}  // namespace Veltra
