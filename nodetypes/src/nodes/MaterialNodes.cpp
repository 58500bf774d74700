// The material, emission and displacement node classes: the inputs a material carries over from the one it
// replaces, and the conversions of emission and displacement nodes of old scenes.
#include "nodetypes/nodes/MaterialNodes.h"

#include <cmath>

#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/Upgrade.h"
#include "NodeAccess.h"

namespace Veltra {

namespace {

// The last version that is converted, not the first that is skipped: 2999999 goes through the
// conversion, 3000000 does not.
constexpr uint32_t kLastVersionWithDisplacementOffset = 2999999;

// The replaced item as a node of the type, or null.
using nodeaccess::replacedNodeOfType;

// target takes what fed the pin of the replaced node.
void takeInput(Node& node, PinId target, const Node& replaced, PinId from) {
    // Both pins are looked up first and the copy is skipped if either is absent, so callers need
    // not check which pins the two nodes have.
    NodePin* to = nodeaccess::findPin(node, target);
    const NodePin* source = nodeaccess::findPin(replaced, from);
    if (to != nullptr && source != nullptr) to->copyInputFrom(source, 0);
}

// The node is taken as const, yet its pin is changed: the link is cut on the node passed in.
void disconnect(const Node& node, PinId id) {
    if (NodePin* pin = nodeaccess::findPin(node, id)) pin->connectTo(nullptr, 0);
}

void createDefaultInput(Node& node, PinId id) {
    if (NodePin* pin = nodeaccess::findPin(node, id)) pin->createDefaultInput(0);
}

}  // namespace

// Works in three steps whose order matters. The transmission input is taken first, as cutting the
// link would leave nothing to take. It is cut on the replaced node before the base class copies
// the inputs, so that the base class does not find it there. The replaced node is thus changed,
// although it arrives as const. A node of another type goes straight to the base class.
void DiffuseMaterialNode::copyInputsFrom(const NodeItem* other) {
    // The specular's transmission colour becomes the diffuse colour, not the diffuse material's transmission.
    if (Node* specular = replacedNodeOfType(other, NT_MAT_SPECULAR)) {
        takeInput(*this, P_DIFFUSE, *specular, P_TRANSMISSION);
        disconnect(*specular, P_TRANSMISSION);
    }
    Node::copyInputsFrom(other);
}

void GlossyMaterialNode::copyInputsFrom(const NodeItem* other) {
    if (Node* specular = replacedNodeOfType(other, NT_MAT_SPECULAR)) {
        // The index pin gets a fresh default input before the base class copies its share.
        createDefaultInput(*this, P_INDEX);
        // Reflection and specular are different pin ids for the matching input, so this pair is
        // mapped by hand. The replaced node keeps its own link here.
        takeInput(*this, P_SPECULAR, *specular, P_REFLECTION);
    }
    Node::copyInputsFrom(other);
}

// The reverse of the diffuse and glossy versions: diffuse feeds transmission, and specular feeds
// reflection. A change to one of these mappings needs its counterpart changed too, or switching a
// material's type back and forth no longer returns the input to its first pin.
void SpecularMaterialNode::copyInputsFrom(const NodeItem* other) {
    if (Node* diffuse = replacedNodeOfType(other, NT_MAT_DIFFUSE)) {
        takeInput(*this, P_TRANSMISSION, *diffuse, P_DIFFUSE);
        // Must come before the base class copy. The diffuse material has a transmission input of
        // its own, which could otherwise take the place of the diffuse input just put on this
        // node's transmission pin.
        disconnect(*diffuse, P_TRANSMISSION);
    } else if (Node* glossy = replacedNodeOfType(other, NT_MAT_GLOSSY)) {
        createDefaultInput(*this, P_INDEX);
        takeInput(*this, P_REFLECTION, *glossy, P_SPECULAR);
    }
    Node::copyInputsFrom(other);
}

void BlackBodyEmissionNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/,
                                    StaticPinArray* oldPins, UpgradeContext& /*context*/) {
    // Black body and texture emission go through the same conversion, so a change to it has to
    // suit both node types.
    upgradeEmissionOrientation(*this, oldVersion, oldPins);
}

void TextureEmissionNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                                  UpgradeContext& /*context*/) {
    upgradeEmissionOrientation(*this, oldVersion, oldPins);
}

void DisplacementNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                               UpgradeContext& /*context*/) {
    // Newer scenes already store a mid level, and running the formula on them would overwrite it.
    if (oldVersion > kLastVersionWithDisplacementOffset) return;
    // The offset is read from the old pins, while the height comes from this node's own pin, so
    // the height must be in place before the upgrade runs.
    const float offset = oldPin(oldPins, P_SHIFT).getFloat();
    const float height = orNull(pin(P_AMOUNT)).getFloat();
    // Follows from height * (t - mid) = height * t + offset. A height of 2 with an offset of -0.5
    // gives 0.25, and 2 * (t - 0.25) is again 2 * t - 0.5. A height of 0 gives an infinity, or NaN
    // if the offset is 0 too, and the test below catches both.
    const float midLevel = -offset / height;
    // A height of 0 has no mid level that reproduces the old offset: the default stays.
    if (!std::isfinite(midLevel)) return;
    // An offset of 0 with a usable height also gets here and writes a mid level of 0 over the
    // default.
    orNull(pin(P_BLACK_LEVEL)).setFloat(midLevel, 0, false);
}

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

// As with the other creators here, the interactive flag has no effect, and the pins are set up as
// configurePins asks.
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
