// Creators and destructors of the render kernel node classes.
#include "nodetypes/nodes/KernelNodes.h"

namespace Veltra {

DirectLightingKernelNode::~DirectLightingKernelNode() = default;

NodeItem* DirectLightingKernelNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                           bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<DirectLightingKernelNode>(info, owner, name, configurePins, position);
}

PathTracingKernelNode::~PathTracingKernelNode() = default;

NodeItem* PathTracingKernelNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                        bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<PathTracingKernelNode>(info, owner, name, configurePins, position);
}

PMCKernelNode::~PMCKernelNode() = default;

NodeItem* PMCKernelNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                bool configurePins, Vec2<float> position) {
    return constructNode<PMCKernelNode>(info, owner, name, configurePins, position);
}

InfoChannelKernelNode::~InfoChannelKernelNode() = default;

NodeItem* InfoChannelKernelNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                        bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<InfoChannelKernelNode>(info, owner, name, configurePins, position);
}

MatPreviewKernelNode::~MatPreviewKernelNode() = default;

NodeItem* MatPreviewKernelNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                       bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<MatPreviewKernelNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
