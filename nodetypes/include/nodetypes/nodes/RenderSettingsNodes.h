// Render target and render settings node classes.
// Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include <string>

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// The name a new render target gets under the owner's root graph: the requested name when it is free,
// else its base (trailing "(N)" groups stripped; "Render target" when nothing is left) followed by the first
// free " (N)" counter from 2 on, the bare base tried first.
std::string makeUniqueRenderTargetName(const NodeItemOwner* owner, const std::string& requested);
// Whether a render target anywhere below the root graph (nested graphs included) has exactly this name.
bool renderTargetNameExists(const RootNodeGraph* root, const std::string& name);

// Serves NT_RENDERTARGET. Its name is made unique among the render targets of the scene at construction.
class RenderTargetNode : public Node {
public:
    RenderTargetNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool createDefault,
                     Vec2<float> position);
    ~RenderTargetNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // Scenes before 3000013 fed the resolution to the render target itself; it moves to the film settings.
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_RENDER_PASSES.
class RenderPassesNode : public Node {
public:
    using Node::Node;
    ~RenderPassesNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // Scenes up to 3000000 kept the AO alpha shadows switch in P_ALPHA_SHADOWS.
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_RENDER_LAYER.
class RenderLayerNode : public Node {
public:
    using Node::Node;
    ~RenderLayerNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // The old visibility-only switch becomes the layer mode.
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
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
