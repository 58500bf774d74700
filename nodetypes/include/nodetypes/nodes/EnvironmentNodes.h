// Environment node classes and the sun direction value node.
// Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// Serves NT_ENV_DAYLIGHT.
class DayLightEnvironmentNode : public Node {
public:
    using Node::Node;
    ~DayLightEnvironmentNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_ENV_TEXTURE.
class TextureEnvironmentNode : public Node {
public:
    using Node::Node;
    ~TextureEnvironmentNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_SUN_DIRECTION.
class SunDirectionNode : public Node {
public:
    using Node::Node;
    ~SunDirectionNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

}  // namespace Veltra
