// The geometry group's inputs, its menu entry's creator, and the placement's conversion of old transforms.
#include <cmath>

#include "foundation/Log.h"
#include "nodes/NodePin.h"
#include "nodes/Upgrade.h"
#include "nodetypes/descriptions/PinTemplates.h"
#include "nodetypes/nodes/GeometryNodes.h"
#include "NodeAccess.h"

namespace Veltra {

// ---- GeometryGroupNode

GeometryGroupNode::~GeometryGroupNode() = default;

NodeItem* GeometryGroupNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                    bool configurePins, Vec2<float> position) {
    return constructNode<GeometryGroupNode>(info, owner, name, configurePins, position);
}

// An item to replace takes precedence, and then owner, name and position are not used. With
// neither an item nor an owner, or when the node cannot be made, the result is null and no update
// is notified.
NodeItem* GeometryGroupNode::createFromMenu(NodeItem* itemToReplace, NodeItemOwner* owner, bool notify,
                                            const char* name, bool recordUndo, Vec2<float> position) {
    Node* node = nullptr;
    if (itemToReplace != nullptr)
        node = itemToReplace->replaceByNode(NT_GEO_GROUP, false, recordUndo, true);
    else if (owner != nullptr)
        node = owner->createNode(NT_GEO_GROUP, 3, name != nullptr ? name : "", recordUndo, true, position);
    if (node == nullptr) return nullptr;
    // The menu gives a group two inputs. Setting the count creates no pins by itself: the
    // attributes are marked dirty and the evaluation lets onEvaluate add them, so these three
    // calls have to stay in this order.
    node->attributes().attribute(A_PIN_COUNT).setInt(2);
    node->attributes().markDirty(true);
    node->evaluate(false, true);
    if (notify) nodeaccess::notifyUpdate();
    return node;
}

// Makes the number of pins follow the count attribute. False means the pins already agreed with
// the count; true means pins had to be added or removed.
bool GeometryGroupNode::onEvaluate() {
    Attribute& countAttribute = attributes().attribute(A_PIN_COUNT);
    int32_t wanted = countAttribute.getInt();
    // A negative count is corrected silently, while one above the maximum is also logged. Both
    // write the corrected number back, so attribute and pins agree afterwards.
    if (wanted < 0) {
        wanted = 0;
        countAttribute.setInt(0);
    } else if (wanted > kMaxInputs) {
        logError("A geometry group has at most %d inputs, not %d.", kMaxInputs, wanted);
        wanted = kMaxInputs;
        countAttribute.setInt(wanted);
    }
    // The cast is valid because the range check has already ruled out negative numbers.
    const auto n = static_cast<uint32_t>(wanted);
    if (pinCount() == n) return false;
    // The loop stops when no pin could be added; otherwise a refused pin would keep it running
    // forever.
    while (pinCount() < n)
        if (addDynamicPinForLoading(PT_GEOMETRY, "") == nullptr) break;
    // The highest-numbered inputs go, with whatever fed them.
    if (pinCount() > n) removeDynamicPins(pinCount() - n, false);
    return true;
}

// Geometry is the one kind of pin accepted. The given name is ignored and the label comes from the
// position: with two pins present the next one is "Input 3".
NodePin* GeometryGroupNode::addDynamicPinForLoading(NodePinType type, const std::string& /*name*/) {
    if (type != PT_GEOMETRY) return nullptr;
    return addDynamicPin(geometryGroupInputPinTemplate(), "Input " + std::to_string(pinCount() + 1), false, false);
}

// ---- GeometryPlacementNode

GeometryPlacementNode::~GeometryPlacementNode() = default;

NodeItem* GeometryPlacementNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                        bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<GeometryPlacementNode>(info, owner, name, configurePins, position);
}

// Folds an old 3D transform node into a single matrix on the transform pin. A placement fed by
// another kind of node, or by none, is left as it is.
void GeometryPlacementNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/,
                                    StaticPinArray* /*oldPins*/, UpgradeContext& context) {
    if (oldVersion >= kUpgradeVersion1210000) return;
    NodePin* transformPin = nodeaccess::findPin(*this, P_TRANSFORM);
    if (transformPin == nullptr) return;
    const Node* transform = transformPin->inputNode();
    if (transform == nullptr || transform->type() != NT_TRANSFORM_3D) return;

    const NodePin* scalePin = nodeaccess::findPin(*transform, P_SCALE);
    const NodePin* rotationPin = nodeaccess::findPin(*transform, P_ROTATION);
    const NodePin* translationPin = nodeaccess::findPin(*transform, P_TRANSLATION);
    // All three inputs have to be claimed before the matrix is written. A single refusal ends the
    // conversion and the transform pin keeps its node. Absent or unfed pins are passed as null.
    for (const NodePin* pin : {scalePin, rotationPin, translationPin})
        if (!claimForUpgrade(context, pin != nullptr ? pin->inputNode() : nullptr)) return;

    // A pin that does not exist counts as no change: scale 1, rotation 0, translation 0.
    const Vec3<float> s = scalePin != nullptr ? scalePin->getFloat3() : Vec3<float>{1, 1, 1};
    const Vec3<float> r = rotationPin != nullptr ? rotationPin->getFloat3() : Vec3<float>{0, 0, 0};
    const Vec3<float> t = translationPin != nullptr ? translationPin->getFloat3() : Vec3<float>{0, 0, 0};

    constexpr float kDegreesToRadians = 0.017453292f;
    // The rotation pin holds degrees; a, b and c below stand for the turns about x, y and z.
    const double ax = r.x * kDegreesToRadians, ay = r.y * kDegreesToRadians, az = r.z * kDegreesToRadians;
    const auto sa = static_cast<float>(std::sin(ax)), ca = static_cast<float>(std::cos(ax));
    const auto sb = static_cast<float>(std::sin(ay)), cb = static_cast<float>(std::cos(ay));
    const auto sc = static_cast<float>(std::sin(az)), cc = static_cast<float>(std::cos(az));
    // R = Rx * Ry * Rz.
    const float rotation[3][3] = {{cb * cc, -cb * sc, sb},
                                  {ca * sc + sa * sb * cc, ca * cc - sa * sb * sc, -sa * cb},
                                  {sa * sc - ca * sb * cc, ca * sb * sc + sa * cc, ca * cb}};
    const float scale[3] = {s.x, s.y, s.z};
    // The old format translated, then rotated, then scaled: M p = S R (p + t).
    Matrix<float> m{};
    for (int i = 0; i < 3; ++i) {
        const float* row = rotation[i];
        // Multiplying a whole row by one factor applies the scale after the rotation. Scaling the
        // columns instead would apply it before.
        m.m[i][0] = row[0] * scale[i];
        m.m[i][1] = row[1] * scale[i];
        m.m[i][2] = row[2] * scale[i];
        // The translation goes through rotation and scale too. Without rotation, a translation of
        // {1, 0, 0} and a scale of 2 put 2 into the x offset, not 1.
        m.m[i][3] = (row[0] * t.x + row[1] * t.y + row[2] * t.z) * scale[i];
    }
    transformPin->setMatrix(m, 0, false);
}

}  // namespace Veltra
