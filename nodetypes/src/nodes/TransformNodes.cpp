// Creators of the transform and projection node classes, the scale conversion of old files and the transform
// value node's reconciliation of its matrix with its components.
#include "nodetypes/nodes/TransformNodes.h"

#include "NodeAccess.h"
#include "foundation/TransformMath.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

using nodeaccess::kDegreesPerRadian;
constexpr float kRadiansPerDegree = 0.017453292f;

// Before 1210000 a 0 in the second or third component meant the first one, and a first component of 0 meant 1.
void upgradeOldScale(Node& node, uint32_t oldVersion) {
    if (oldVersion > 1209999) return;
    NodePin& pin = orNull(node.pin(P_SCALE));
    const Vec3<float> s = pin.getFloat3();
    const float x = s.x == 0.0f ? 1.0f : s.x;
    const float y = s.y == 0.0f ? x : s.y;
    const float z = s.z == 0.0f ? x : s.z;
    pin.setFloat3({x, y, z}, 0, false);
}

Vec3<float> scaled(Vec3<float> v, float factor) { return v * factor; }

}  // namespace

ScaleNode::~ScaleNode() = default;

NodeItem* ScaleNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                            bool configurePins, Vec2<float> position) {
    return constructNode<ScaleNode>(info, owner, name, configurePins, position);
}

void ScaleNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* /*oldPins*/,
                        UpgradeContext& /*context*/) {
    upgradeOldScale(*this, oldVersion);
}

Transform3dNode::~Transform3dNode() = default;

NodeItem* Transform3dNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                  bool configurePins, Vec2<float> position) {
    return constructNode<Transform3dNode>(info, owner, name, configurePins, position);
}

void Transform3dNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/,
                              StaticPinArray* /*oldPins*/, UpgradeContext& /*context*/) {
    upgradeOldScale(*this, oldVersion);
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

// An edited matrix wins over edited components; a changed rotation order alone re-expresses the angles.
bool TransformValueNode::onEvaluate() {
    AttributeSet& a = attributes();
    Attribute& transform = a.attribute(A_TRANSFORM);
    Attribute& order = a.attribute(A_ROTATION_ORDER);
    Attribute& rotation = a.attribute(A_ROTATION);
    Attribute& scale = a.attribute(A_SCALE);
    Attribute& translation = a.attribute(A_TRANSLATION);
    Vec3<float> angles, scaleValue, translationValue;

    if (transform.changed()) {
        decomposeMatrix(transform.getMatrix(), order.getInt(), angles, scaleValue, translationValue);
        rotation.setFloat3(scaled(angles, kDegreesPerRadian));
        scale.setFloat3(scaleValue);
        translation.setFloat3(translationValue);
        return true;
    }
    if (!rotation.changed() && !scale.changed() && !translation.changed()) {
        if (!order.changed()) return true;
        decomposeMatrix(transform.getMatrix(), order.getInt(), angles, scaleValue, translationValue);
        rotation.setFloat3(scaled(angles, kDegreesPerRadian));
        return true;
    }
    const Vec3<float> r = scaled(rotation.getFloat3(), kRadiansPerDegree);
    const Vec3<float> sc = scale.getFloat3();
    const Vec3<float> t = translation.getFloat3();
    Matrix<float> m;
    rotationMatrix(m, order.getInt(), r.x, r.y, r.z);
    for (int row = 0; row < 3; ++row) {
        m.m[row][0] *= sc.x;
        m.m[row][1] *= sc.y;
        m.m[row][2] *= sc.z;
    }
    m.m[0][3] = t.x;
    m.m[1][3] = t.y;
    m.m[2][3] = t.z;
    transform.setMatrix(m);
    return true;
}

// The matrix is always saved, so that a matrix the components cannot express (one with shear) survives a save
// and a reload; loading it then wins over the components.
bool TransformValueNode::isAttributeSaved(AttributeId id) const {
    const auto position = attributes().infoSet().positionOf(A_TRANSFORM);
    const bool animated = position && attributes().attributeIx(*position).animator() != nullptr;
    if (animated) return id == A_TRANSFORM || id == A_ROTATION_ORDER;
    return true;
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
