// The input node "__inputs__" of a scripted graph (NT_SCRIPT_INPUT): one pin per input linker of the graph,
// so that a change of an input makes the graph run its script again.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

class ScriptedGraphInputNode : public Node {
public:
    using Node::Node;
    ~ScriptedGraphInputNode() override;

    // Builds the node with both flags cleared.
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // While locked, a change of an input asks the owning graph to run its script (A_EXECUTE 1) and evaluates
    // it at once; a time change leaves the graph to the root graph's time pass. Never reports a change.
    bool onEvaluate() override;
    // The node asks to be evaluated after any change upstream of its pins (the script's
    // _evaluateAllChanges) while it is locked.
    bool unsettled() const override { return locked && evaluateAllChanges; }

    // Set between two evaluations of the graph; cleared while the script's callbacks run.
    bool locked = false;
    // The script table's _evaluateAllChanges, copied when the script was initialised.
    bool evaluateAllChanges = false;
};

}  // namespace Veltra
