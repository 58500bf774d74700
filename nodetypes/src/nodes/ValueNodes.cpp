// Creators of the value node classes, the float node's take-over of a sun direction and the image resolution
// node's aspect-ratio lock.
#include "nodetypes/nodes/ValueNodes.h"

#include <algorithm>
#include <cmath>

#include "nodes/ItemRegistry.h"

namespace Veltra {

FloatNode::~FloatNode() = default;

// Every float type is made as NT_FLOAT.
NodeItem* FloatNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                            bool configurePins, Vec2<float> position) {
    // The passed info is only the fallback for a registry that has no NT_FLOAT entry; otherwise
    // the node carries the registry's own info, whichever float type was asked for.
    const NodeInfo* own = ItemRegistry::instance().nodeInfo(NT_FLOAT);
    return constructNode<FloatNode>(own != nullptr ? *own : info, owner, name, configurePins, position);
}

// Takes over a value only from a node of type NT_SUN_DIRECTION; a null item, a graph or another
// node type leaves this node as it is. Both value positions are looked up first, because
// attributeIx needs an index and either set may lack A_VALUE.
void FloatNode::copyInputsFrom(const NodeItem* other) {
    if (other == nullptr || !other->isNode() || static_cast<const Node*>(other)->type() != NT_SUN_DIRECTION) return;
    const auto from = other->attributes().infoSet().positionOf(A_VALUE);
    const auto to = attributes().infoSet().positionOf(A_VALUE);
    if (!from || !to) return;
    attributes().attributeIx(*to).setFloat3(other->attributes().attributeIx(*from).getFloat3());
    // The dirty state follows the attribute's own changed flag instead of being set
    // unconditionally.
    attributes().markDirty(attributes().attributeIx(*to).changed());
}

IntNode::~IntNode() = default;

// Every int type is made as NT_INT.
NodeItem* IntNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                          bool configurePins, Vec2<float> position) {
    const NodeInfo* own = ItemRegistry::instance().nodeInfo(NT_INT);
    return constructNode<IntNode>(own != nullptr ? *own : info, owner, name, configurePins, position);
}

BoolNode::~BoolNode() = default;

NodeItem* BoolNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                           bool configurePins, Vec2<float> position) {
    return constructNode<BoolNode>(info, owner, name, configurePins, position);
}

EnumNode::~EnumNode() = default;

NodeItem* EnumNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                           bool configurePins, Vec2<float> position) {
    return constructNode<EnumNode>(info, owner, name, configurePins, position);
}

StringNode::~StringNode() = default;

NodeItem* StringNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                             bool configurePins, Vec2<float> position) {
    return constructNode<StringNode>(info, owner, name, configurePins, position);
}

FileNode::~FileNode() = default;

NodeItem* FileNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                           bool configurePins, Vec2<float> position) {
    return constructNode<FileNode>(info, owner, name, configurePins, position);
}

DirectoryNode::~DirectoryNode() = default;

NodeItem* DirectoryNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                bool configurePins, Vec2<float> position) {
    return constructNode<DirectoryNode>(info, owner, name, configurePins, position);
}

// Remembers the starting resolution, because onEvaluate finds out which side was edited by
// comparing the new width with the remembered one.
ImageResolutionNode::ImageResolutionNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name,
                                         bool createDefault, Vec2<float> position)
    : Node(info, owner, name, createDefault, position) {
    const Vec3<int> value = attributes().attribute(A_VALUE).getInt3();
    lastResolution_ = {value.x, value.y};
}

ImageResolutionNode::~ImageResolutionNode() = default;

namespace {

// The largest side a resolution pin allows; computed sides are clamped to [1, this] while still floats.
constexpr float kLargestSide = 16384.0f;

// Adding 0.5 before the truncating cast rounds to the nearest side: 1919.6 becomes 1920.1 and then
// 1920. The clamp must come before the cast, since converting a float outside the int range is
// undefined; an infinite quotient from a tiny ratio ends at 16384.
int roundedSide(float value) {
    return static_cast<int>(std::clamp(value + 0.5f, 1.0f, kLargestSide));
}

}  // namespace

// A non-finite ratio counts as unlocked.
bool ImageResolutionNode::onEvaluate() {
    Attribute& ratioAttribute = attributes().attribute(A_ASPECT_RATIO);
    // A negative ratio is stored back as 0, the value that means unlocked.
    if (ratioAttribute.changed() && ratioAttribute.getFloat() < 0) ratioAttribute.setFloat(0);
    Attribute& value = attributes().attribute(A_VALUE);
    // A changed ratio alone does not resize anything; it takes effect the next time the resolution
    // itself changes.
    if (!value.changed()) return true;

    const Vec3<int> current = value.getInt3();
    int w = current.x;
    int h = current.y;
    float r = ratioAttribute.getFloat();
    if (!std::isfinite(r)) r = 0;
    if (r != 0) {
        // An unchanged width means that the height was edited, so the width follows it; otherwise
        // the width leads, even if both sides changed. With a ratio of 2 and a last resolution of
        // 1920 x 1080, setting the height to 500 gives 1000 x 500, and setting the width to 800
        // gives 800 x 400.
        if (w == lastResolution_.x)
            w = roundedSide(r * static_cast<float>(h));
        else
            h = roundedSide(static_cast<float>(w) / r);
        // The computed side is already at least 1, but the edited one is still as entered and may
        // be 0 or negative.
        w = std::max(w, 1);
        h = std::max(h, 1);
        value.setInt3({w, h, current.z});
    } else if (w < 1 || h < 1) {
        // Without a lock the value is written back only if a side had to be raised to 1, and the
        // third component is passed through unchanged.
        w = std::max(w, 1);
        h = std::max(h, 1);
        value.setInt3({w, h, current.z});
    }
    // Stores the corrected sides, not the entered ones, so that the next comparison is made
    // against what the attribute really holds.
    lastResolution_ = {w, h};
    return true;
}

// A copy has to continue from the source's last resolution; with the one from its own
// construction, the next edit could be taken for a change of the wrong side. A source of another
// class changes nothing.
void ImageResolutionNode::copyInternalState(const NodeItem& source) {
    if (const auto* from = dynamic_cast<const ImageResolutionNode*>(&source)) lastResolution_ = from->lastResolution_;
}

NodeItem* ImageResolutionNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<ImageResolutionNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
