// Creator and destructor of the object layer node; the other geometry classes have files of their own.
#include "nodetypes/nodes/GeometryNodes.h"

namespace Veltra {

ObjectlayerNode::~ObjectlayerNode() = default;

NodeItem* ObjectlayerNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                  bool configurePins, Vec2<float> position) {
    return constructNode<ObjectlayerNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
