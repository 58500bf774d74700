// Copying animated transforms into a scratch graph and counting the intervals they need.
#include "render/motion/AnimatedTransforms.h"

#include <algorithm>
#include <cmath>

#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

namespace Veltra {

namespace {

// A_VALUE of the node, or null when it has none.
const Attribute* findValueAttribute(const Node& node) {
    const std::optional<uint32_t> position = node.attributes().infoSet().positionOf(A_VALUE);
    return position ? &node.attributes().attributeIx(*position) : nullptr;
}

// Accepts null, so an unconnected pin counts as not animated.
bool hasAnimatedValue(const Node* node) {
    if (node == nullptr) return false;
    const Attribute* value = findValueAttribute(*node);
    return value != nullptr && isAnimatedAttribute(*value);
}

// The attribute must have an animator; callers test that with isAnimatedAttribute() or
// hasAnimatedValue() first.
int64_t changeCountOf(const Attribute& attribute, const MotionInterval& interval) {
    return static_cast<int64_t>(attribute.animator()->changeCount(interval.open, interval.close));
}

}  // namespace

// Both the flag and the animator are required, because callers use animator() without a further
// test once this returns true.
bool isAnimatedAttribute(const Attribute& attribute) { return attribute.animated() && attribute.animator(); }

// Copies the transform into the scratch graph, where time can be moved without touching the scene.
// It returns null for a transform that is not animated, which makes it a motion test as well. The
// caller's graph owns the copy.
Node* copyAnimatedTransform(NodeGraph& scratch, Node* transform) {
    if (transform == nullptr) return nullptr;
    // A value transform keeps its animation in its own attributes. Other transforms take their
    // values from the nodes connected to their pins, so those nodes are examined instead.
    if (transform->type() == NT_TRANSFORM_VALUE) {
        const AttributeSet& attributes = transform->attributes();
        bool animated = false;
        for (uint32_t i = 0; i < attributes.count() && !animated; ++i)
            animated = isAnimatedAttribute(attributes.attributeIx(i));
        if (!animated) return nullptr;
        NodeItem* copy = scratch.copyItem(transform, 0, nullptr, false);
        return copy != nullptr && copy->isNode() ? &copy->asNode() : nullptr;
    }
    bool animated = false;
    for (uint32_t i = 0; i < transform->pinCount() && !animated; ++i)
        animated = hasAnimatedValue(transform->pinIx(i)->inputNode());
    if (!animated) return nullptr;
    NodeItem* made = scratch.copyItem(transform, 0, nullptr, false);
    if (made == nullptr || !made->isNode()) return nullptr;
    Node& copy = made->asNode();
    // Inputs connected from elsewhere are not copied with the node: every pin takes a copy of its input.
    for (uint32_t i = 0; i < transform->pinCount() && i < copy.pinCount(); ++i) {
        Node* input = transform->pinIx(i)->inputNode();
        if (input != nullptr) copy.pinIx(i)->copyItem(input, 0, nullptr, false);
    }
    return &copy;
}

// Gives one interval for each started 20 degrees of the largest change on any axis. From (0, 0, 0)
// to (0, 90, 10) the change is 90, and 90 / 20 + 1 gives 5; a change of 19 gives 1 and one of 20
// gives 2. Only the two ends of the interval are compared.
int32_t rotationSampleCount(const Attribute& rotation, const MotionInterval& interval) {
    const RefPtr<AttributeAnimator> animator = rotation.animator();
    if (!animator) return 1;
    // The animator writes into this copy, so the attribute itself keeps its current value.
    Attribute sample(rotation);
    animator->apply(interval.open, false, sample);
    const Vec3<float> atOpen = sample.getFloat3();
    animator->apply(interval.close, false, sample);
    const Vec3<float> atClose = sample.getFloat3();
    const float d = std::max({std::fabs(atClose.x - atOpen.x), std::fabs(atClose.y - atOpen.y),
                              std::fabs(atClose.z - atOpen.z)});
    // False only for a NaN, which could not be converted to an integer below.
    if (!(d >= 0.0f)) return 1;
    // Beyond this many degrees the count is cut at the sampling limit anyway.
    const float limited = std::min(d, 20.0f * static_cast<float>(kMaxMotionIntervals + 1));
    return static_cast<int32_t>(std::trunc(limited)) / 20 + 1;
}

// The most demanding animated attribute or input sets the count, which is at least 1. A
// translation with 3 changes and a rotation turning 90 degrees give 5. The result is not held to
// kMaxMotionIntervals; that is left to the caller.
int32_t transformSampleCount(const Node& copy, const MotionInterval& interval) {
    int64_t count = 1;
    if (copy.type() == NT_TRANSFORM_VALUE) {
        const AttributeSet& attributes = copy.attributes();
        for (uint32_t i = 0; i < attributes.count(); ++i) {
            const Attribute& attribute = attributes.attributeIx(i);
            if (!isAnimatedAttribute(attribute)) continue;
            count = std::max(count, changeCountOf(attribute, interval));
            // The number of changes does not tell how far a rotation turns, so its angle is
            // counted too.
            if (attribute.info().id == A_ROTATION)
                count = std::max<int64_t>(count, rotationSampleCount(attribute, interval));
        }
    } else {
        for (uint32_t i = 0; i < copy.pinCount(); ++i) {
            const NodePin* pin = copy.pinIx(i);
            const Node* input = pin->inputNode();
            if (!hasAnimatedValue(input)) continue;
            // hasAnimatedValue() has just found this attribute, so the lookup cannot give null
            // here.
            const Attribute& value = *findValueAttribute(*input);
            count = std::max(count, changeCountOf(value, interval));
            if (pin->id() == P_ROTATION) count = std::max<int64_t>(count, rotationSampleCount(value, interval));
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

}  // namespace Veltra
