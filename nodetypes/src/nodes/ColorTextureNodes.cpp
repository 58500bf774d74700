// The constant colour textures: greyscale and RGB values kept in their ranges, and each turning the other's
// value into its own when it replaces it.
#include <algorithm>

#include "NodeAccess.h"
#include "nodes/Attribute.h"
#include "nodetypes/nodes/TextureNodes.h"

namespace Veltra {

namespace {

// Upper end of the grey range. Colour channels stop at 1 instead, so a grey value can be far
// brighter than what an RGB node can hold.
constexpr float kGreyMaximum = 100000.0f;

// Values below 0 become 0 and values above the maximum become the maximum; both ends are
// themselves allowed.
float clampGrey(float value) {
    return std::clamp(value, 0.0f, kGreyMaximum);
}

// The channels are limited one by one, so an over-bright colour can change hue: {2, 1, 0.5}
// becomes {1, 1, 0.5}.
Vec3<float> clampRgb(Vec3<float> rgb) {
    return {std::clamp(rgb.x, 0.0f, 1.0f), std::clamp(rgb.y, 0.0f, 1.0f), std::clamp(rgb.z, 0.0f, 1.0f)};
}

// Writes the clamped value back when it differs; true when it did.
bool clampGreyAttribute(Attribute& value) {
    const float current = value.getFloat();
    const float clamped = clampGrey(current);
    // A value already in range is not written at all, and the false result lets onEvaluate leave
    // the changed flag alone.
    if (clamped == current) return false;
    value.setFloat(clamped);
    return true;
}

// The colour counterpart: one channel out of range is enough to write the whole vector back and
// return true. {1.5, 0.5, -0.2} is stored as {1, 0.5, 0}.
bool clampRgbAttribute(Attribute& value) {
    const Vec3<float> current = value.getFloat3();
    const Vec3<float> clamped = clampRgb(current);
    if (clamped.x == current.x && clamped.y == current.y && clamped.z == current.z) return false;
    value.setFloat3(clamped);
    return true;
}

using nodeaccess::replacedNodeOfType;

}  // namespace

// Weighted sum whose weights add up to 1, so a neutral colour {x, x, x} gives back x, while pure
// green {0, 1, 0} gives 0.6094.
float greyValue(Vec3<float> rgb) {
    return 0.3086f * rgb.x + 0.6094f * rgb.y + 0.0820f * rgb.z;
}

FloatTextureNode::FloatTextureNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name,
                                   bool configurePins, Vec2<float> position)
    : Node(info, owner, name, configurePins, position) {
    clampGreyAttribute(attributes().attribute(A_VALUE));
    // Must follow the clamp: a new node starts with no attribute flagged as changed, even when its
    // initial value had to be corrected.
    attributes().clearChangedFlags();
}

FloatTextureNode::~FloatTextureNode() = default;

NodeItem* FloatTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<FloatTextureNode>(info, owner, name, configurePins, position);
}

void FloatTextureNode::copyInputsFrom(const NodeItem* other) {
    // The conversion runs just when an RGB texture is being replaced; in other cases the base
    // class copy below does all the work.
    if (const Node* rgb = replacedNodeOfType(other, NT_TEX_RGB)) {
        Attribute& value = attributes().attribute(A_VALUE);
        value.setFloat(greyValue(rgb->attributes().attribute(A_VALUE).getFloat3()));
        value.setChanged(true);
    }
    Node::copyInputsFrom(other);
}

bool FloatTextureNode::onEvaluate() {
    Attribute& value = attributes().attribute(A_VALUE);
    // The flag is raised only when the clamp really altered the value, so evaluating an in-range
    // node does not announce a change.
    if (clampGreyAttribute(value)) value.setChanged(true);
    return true;
}

RgbTextureNode::RgbTextureNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name,
                               bool configurePins, Vec2<float> position)
    : Node(info, owner, name, configurePins, position) {
    clampRgbAttribute(attributes().attribute(A_VALUE));
    attributes().clearChangedFlags();
}

RgbTextureNode::~RgbTextureNode() = default;

NodeItem* RgbTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                 bool configurePins, Vec2<float> position) {
    return constructNode<RgbTextureNode>(info, owner, name, configurePins, position);
}

void RgbTextureNode::copyInputsFrom(const NodeItem* other) {
    // Not clamped here: the next evaluation does that.
    if (const Node* grey = replacedNodeOfType(other, NT_TEX_FLOAT)) {
        const float x = grey->attributes().attribute(A_VALUE).getFloat();
        Attribute& value = attributes().attribute(A_VALUE);
        // The grey value goes into all three channels. A grey of 2.5 gives {2.5, 2.5, 2.5} here,
        // which onEvaluate later cuts to {1, 1, 1}.
        value.setFloat3({x, x, x});
        value.setChanged(true);
    }
    Node::copyInputsFrom(other);
}

bool RgbTextureNode::onEvaluate() {
    Attribute& value = attributes().attribute(A_VALUE);
    if (clampRgbAttribute(value)) value.setChanged(true);
    return true;
}

}  // namespace Veltra
