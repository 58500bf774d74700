// The scripted graph's input node: its creator and its reaction to changed inputs.
#include "nodetypes/graphs/ScriptedGraphInputNode.h"

#include "nodes/NodeGraph.h"
#include "nodes/NullObjects.h"

namespace Veltra {

// Passes a change at the input node on to the graph that owns it by raising the graph's A_EXECUTE
// flag, then evaluates that graph at once unless the time was among the changes. None of this
// happens until locked is set, which create leaves off.
ScriptedGraphInputNode::~ScriptedGraphInputNode() = default;

NodeItem* ScriptedGraphInputNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                         bool /*interactive*/, bool configurePins, Vec2<float> position) {
    auto* node = static_cast<ScriptedGraphInputNode*>(
        constructNode<ScriptedGraphInputNode>(info, owner, name, configurePins, position));
    node->locked = false;
    node->evaluateAllChanges = false;
    return node;
}

bool ScriptedGraphInputNode::onEvaluate() {
    if (!locked) return false;
    const bool timeChanged = attributes().attribute(A_TIME).changed();
    NodeItemOwner* itemOwner = owner();
    // orNull gives a reference even without an owning graph, so the writes below need no null
    // test.
    NodeGraph& graph = orNull(itemOwner != nullptr ? itemOwner->asGraph() : nullptr);
    Attribute& execute = graph.attributes().attribute(A_EXECUTE);
    execute.setInt(1);
    execute.setChanged(true);
    graph.attributes().markDirty(true);
    if (!timeChanged) graph.evaluate(false, true);
    return false;
}

}  // namespace Veltra
