// Motion samples of a placement's animated transform: the copy in the scratch graph is moved to each sample
// time and read through an output transform linker, while the placement's own pin serves the sample that
// falls on the node's current time.
#pragma once

#include <vector>

#include "foundation/VectorTypes.h"
#include "render/motion/MotionInterval.h"

namespace Veltra {

class Node;
class NodePin;
class RootNodeGraph;

// n + 1 matrices from shutter open to close, n = min(transformSampleCount(copy, interval), 64). The scratch
// graph's time is restored afterwards. An interval without samples gives the current matrix alone.
std::vector<Matrix<float>> samplePlacementTransform(RootNodeGraph& scratch, const Node& transform, Node& copy,
                                                    const NodePin& placementTransformPin,
                                                    const MotionInterval& interval);

}  // namespace Veltra
