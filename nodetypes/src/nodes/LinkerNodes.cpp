// The linker creator: a LinkerNode built with the linker type's description.
#include "nodetypes/nodes/LinkerNodes.h"

namespace Veltra {

NodeItem* createLinkerNode(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                           bool configurePins, Vec2<float> position) {
    return constructNode<LinkerNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
