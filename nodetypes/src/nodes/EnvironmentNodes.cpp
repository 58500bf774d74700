// Creators and destructors of the environment node classes and the sun direction value node.
#include "nodetypes/nodes/EnvironmentNodes.h"

namespace Veltra {

DayLightEnvironmentNode::~DayLightEnvironmentNode() = default;

NodeItem* DayLightEnvironmentNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                          bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<DayLightEnvironmentNode>(info, owner, name, configurePins, position);
}

TextureEnvironmentNode::~TextureEnvironmentNode() = default;

NodeItem* TextureEnvironmentNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                         bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<TextureEnvironmentNode>(info, owner, name, configurePins, position);
}

SunDirectionNode::~SunDirectionNode() = default;

NodeItem* SunDirectionNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<SunDirectionNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
