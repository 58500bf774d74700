// Creators and destructors of the transform and projection node classes.
#include "nodetypes/nodes/TransformNodes.h"

namespace Veltra {

ScaleNode::~ScaleNode() = default;

NodeItem* ScaleNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                            bool configurePins, Vec2<float> position) {
    return constructNode<ScaleNode>(info, owner, name, configurePins, position);
}

Transform3dNode::~Transform3dNode() = default;

NodeItem* Transform3dNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                  bool configurePins, Vec2<float> position) {
    return constructNode<Transform3dNode>(info, owner, name, configurePins, position);
}

Transform2dNode::~Transform2dNode() = default;

NodeItem* Transform2dNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                  bool configurePins, Vec2<float> position) {
    return constructNode<Transform2dNode>(info, owner, name, configurePins, position);
}

RotationNode::~RotationNode() = default;

NodeItem* RotationNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                               bool configurePins, Vec2<float> position) {
    return constructNode<RotationNode>(info, owner, name, configurePins, position);
}

TransformValueNode::~TransformValueNode() = default;

NodeItem* TransformValueNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                     bool configurePins, Vec2<float> position) {
    return constructNode<TransformValueNode>(info, owner, name, configurePins, position);
}

ProjectionNode::~ProjectionNode() = default;

NodeItem* ProjectionNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                 bool configurePins, Vec2<float> position) {
    return constructNode<ProjectionNode>(info, owner, name, configurePins, position);
}

UvwProjectionNode::~UvwProjectionNode() = default;

NodeItem* UvwProjectionNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                    bool configurePins, Vec2<float> position) {
    return constructNode<UvwProjectionNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
