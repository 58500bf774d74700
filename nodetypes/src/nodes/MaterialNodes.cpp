// Creators and destructors of the material, emission and displacement node classes.
#include "nodetypes/nodes/MaterialNodes.h"

namespace Veltra {

DiffuseMaterialNode::~DiffuseMaterialNode() = default;

NodeItem* DiffuseMaterialNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<DiffuseMaterialNode>(info, owner, name, configurePins, position);
}

GlossyMaterialNode::~GlossyMaterialNode() = default;

NodeItem* GlossyMaterialNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                     bool configurePins, Vec2<float> position) {
    return constructNode<GlossyMaterialNode>(info, owner, name, configurePins, position);
}

SpecularMaterialNode::~SpecularMaterialNode() = default;

NodeItem* SpecularMaterialNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                       bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<SpecularMaterialNode>(info, owner, name, configurePins, position);
}

MixMaterialNode::~MixMaterialNode() = default;

NodeItem* MixMaterialNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                  bool configurePins, Vec2<float> position) {
    return constructNode<MixMaterialNode>(info, owner, name, configurePins, position);
}

PortalMaterialNode::~PortalMaterialNode() = default;

NodeItem* PortalMaterialNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                     bool configurePins, Vec2<float> position) {
    return constructNode<PortalMaterialNode>(info, owner, name, configurePins, position);
}

BlackBodyEmissionNode::~BlackBodyEmissionNode() = default;

NodeItem* BlackBodyEmissionNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                        bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<BlackBodyEmissionNode>(info, owner, name, configurePins, position);
}

TextureEmissionNode::~TextureEmissionNode() = default;

NodeItem* TextureEmissionNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<TextureEmissionNode>(info, owner, name, configurePins, position);
}

DisplacementNode::~DisplacementNode() = default;

NodeItem* DisplacementNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<DisplacementNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
