// Creators and destructors of the render target and render settings node classes.
#include "nodetypes/nodes/RenderSettingsNodes.h"

namespace Veltra {

RenderTargetNode::~RenderTargetNode() = default;

NodeItem* RenderTargetNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<RenderTargetNode>(info, owner, name, configurePins, position);
}

RenderPassesNode::~RenderPassesNode() = default;

NodeItem* RenderPassesNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<RenderPassesNode>(info, owner, name, configurePins, position);
}

RenderLayerNode::~RenderLayerNode() = default;

NodeItem* RenderLayerNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                  bool configurePins, Vec2<float> position) {
    return constructNode<RenderLayerNode>(info, owner, name, configurePins, position);
}

AnimationSettingsNode::~AnimationSettingsNode() = default;

NodeItem* AnimationSettingsNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                        bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<AnimationSettingsNode>(info, owner, name, configurePins, position);
}

FilmSettingsNode::~FilmSettingsNode() = default;

NodeItem* FilmSettingsNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<FilmSettingsNode>(info, owner, name, configurePins, position);
}

PostprocNode::~PostprocNode() = default;

NodeItem* PostprocNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                               bool configurePins, Vec2<float> position) {
    return constructNode<PostprocNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
