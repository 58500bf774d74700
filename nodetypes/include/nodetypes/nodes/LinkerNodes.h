// The creator of the 52 input and output linker types; their class is the node model's LinkerNode, whose
// P_INPUT pin shows the linker's own name.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

NodeItem* createLinkerNode(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                           bool configurePins, Vec2<float> position);

}  // namespace Veltra
