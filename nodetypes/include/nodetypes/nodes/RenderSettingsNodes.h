// Render target and render settings node classes.
// Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// Serves NT_RENDERTARGET.
class RenderTargetNode : public Node {
public:
    using Node::Node;
    ~RenderTargetNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_RENDER_PASSES.
class RenderPassesNode : public Node {
public:
    using Node::Node;
    ~RenderPassesNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_RENDER_LAYER.
class RenderLayerNode : public Node {
public:
    using Node::Node;
    ~RenderLayerNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_ANIMATION_SETTINGS.
class AnimationSettingsNode : public Node {
public:
    using Node::Node;
    ~AnimationSettingsNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_FILM_SETTINGS.
class FilmSettingsNode : public Node {
public:
    using Node::Node;
    ~FilmSettingsNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_POSTPROCESSING.
class PostprocNode : public Node {
public:
    using Node::Node;
    ~PostprocNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

}  // namespace Veltra
