// Animated transforms and how many motion intervals they need: a transform is copied into a scratch graph
// only when it is animated, so that the copy can be moved to other times while the scene keeps its own.
#pragma once

#include <cstdint>

#include "render/motion/MotionInterval.h"

namespace Veltra {

class Attribute;
class Node;
class NodeGraph;

// Whether an animator has applied a value to the attribute.
bool isAnimatedAttribute(const Attribute& attribute);

// A copy of the transform node inside the scratch graph, or null when the transform is not animated. A
// transform value node is animated when one of its attributes is, and carries its values and animators into
// the copy; any other transform node is animated when the input node of one of its pins has an animated
// A_VALUE, and its copy receives a copy of the input node on every pin whose original has one.
Node* copyAnimatedTransform(NodeGraph& scratch, Node* transform);

// The number of intervals the animated transform copy needs over the interval (at least 1): the largest
// change count of its animators, and one interval per full 20 degrees of animated rotation.
int32_t transformSampleCount(const Node& copy, const MotionInterval& interval);

// trunc(d) / 20 + 1 with d the largest change of a rotation component (degrees) between open and close; 1
// for an attribute without animator or a change that is not a number.
int32_t rotationSampleCount(const Attribute& rotation, const MotionInterval& interval);

}  // namespace Veltra
