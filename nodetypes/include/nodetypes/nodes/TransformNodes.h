// Transform and projection node classes.
// Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// Serves NT_TRANSFORM_SCALE.
class ScaleNode : public Node {
public:
    using Node::Node;
    ~ScaleNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // Scales stored before 1210000 wrote 0 for a component that took the first one (and 0 there for 1).
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_TRANSFORM_3D.
class Transform3dNode : public Node {
public:
    using Node::Node;
    ~Transform3dNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // Scales stored before 1210000 wrote 0 for a component that took the first one (and 0 there for 1).
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_TRANSFORM_2D.
class Transform2dNode : public Node {
public:
    using Node::Node;
    ~Transform2dNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TRANSFORM_ROTATION.
class RotationNode : public Node {
public:
    using Node::Node;
    ~RotationNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_TRANSFORM_VALUE: a matrix kept consistent with its components.
class TransformValueNode : public Node {
public:
    using Node::Node;
    ~TransformValueNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // The matrix and the rotation, scale and translation components follow whichever side was edited.
    bool onEvaluate() override;
    // With an animated matrix only the matrix and the rotation order are saved, else everything.
    bool isAttributeSaved(AttributeId id) const override;
};

// Serves NT_PROJ_CYLINDRICAL, NT_PROJ_LINEAR, NT_PROJ_PERSPECTIVE, NT_PROJ_SPHERICAL, NT_PROJ_BOX.
class ProjectionNode : public Node {
public:
    using Node::Node;
    ~ProjectionNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_PROJ_UVW.
class UvwProjectionNode : public Node {
public:
    using Node::Node;
    ~UvwProjectionNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

}  // namespace Veltra
