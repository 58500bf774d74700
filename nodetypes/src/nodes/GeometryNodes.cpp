// Creators and destructors of the geometry node classes.
#include "nodetypes/nodes/GeometryNodes.h"

namespace Veltra {

VolumeNode::~VolumeNode() = default;

NodeItem* VolumeNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                             bool configurePins, Vec2<float> position) {
    return constructNode<VolumeNode>(info, owner, name, configurePins, position);
}

// The node holds no file resource until it loads one, so there is nothing to follow yet.
void VolumeNode::fileDataReplaced(const FileDataRef<>& /*oldData*/, const FileDataRef<>& /*newData*/) {}

GeometryScatterNode::~GeometryScatterNode() = default;

NodeItem* GeometryScatterNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<GeometryScatterNode>(info, owner, name, configurePins, position);
}

// The node holds no file resource until it loads one, so there is nothing to follow yet.
void GeometryScatterNode::fileDataReplaced(const FileDataRef<>& /*oldData*/, const FileDataRef<>& /*newData*/) {}

GeometryGroupNode::~GeometryGroupNode() = default;

NodeItem* GeometryGroupNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                    bool configurePins, Vec2<float> position) {
    return constructNode<GeometryGroupNode>(info, owner, name, configurePins, position);
}

GeometryPlacementNode::~GeometryPlacementNode() = default;

NodeItem* GeometryPlacementNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                        bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<GeometryPlacementNode>(info, owner, name, configurePins, position);
}

MeshPropertyMapMapNode::~MeshPropertyMapMapNode() = default;

NodeItem* MeshPropertyMapMapNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                         bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<MeshPropertyMapMapNode>(info, owner, name, configurePins, position);
}

ObjectlayerNode::~ObjectlayerNode() = default;

NodeItem* ObjectlayerNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                  bool configurePins, Vec2<float> position) {
    return constructNode<ObjectlayerNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
