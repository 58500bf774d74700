// Material, emission and displacement node classes.
// Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// Serves NT_MAT_DIFFUSE.
class DiffuseMaterialNode : public Node {
public:
    using Node::Node;
    ~DiffuseMaterialNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);    // Carries chosen inputs over from the material being replaced, then the pins both types have.
    void copyInputsFrom(const NodeItem* other) override;
};

// Serves NT_MAT_GLOSSY.
class GlossyMaterialNode : public Node {
public:
    using Node::Node;
    ~GlossyMaterialNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);    // Carries chosen inputs over from the material being replaced, then the pins both types have.
    void copyInputsFrom(const NodeItem* other) override;
};

// Serves NT_MAT_SPECULAR.
class SpecularMaterialNode : public Node {
public:
    using Node::Node;
    ~SpecularMaterialNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);    // Carries chosen inputs over from the material being replaced, then the pins both types have.
    void copyInputsFrom(const NodeItem* other) override;
};

// Serves NT_MAT_MIX.
class MixMaterialNode : public Node {
public:
    using Node::Node;
    ~MixMaterialNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_MAT_PORTAL.
class PortalMaterialNode : public Node {
public:
    using Node::Node;
    ~PortalMaterialNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_EMIS_BLACKBODY.
class BlackBodyEmissionNode : public Node {
public:
    using Node::Node;
    ~BlackBodyEmissionNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_EMIS_TEXTURE.
class TextureEmissionNode : public Node {
public:
    using Node::Node;
    ~TextureEmissionNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_DISPLACEMENT.
class DisplacementNode : public Node {
public:
    using Node::Node;
    ~DisplacementNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

}  // namespace Veltra
