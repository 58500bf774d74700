// Sampling an animated placement transform at the shutter times.
#include "render/motion/PlacementSampling.h"

#include <algorithm>

#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/motion/AnimatedTransforms.h"

namespace Veltra {

// Returns n + 1 matrices from open to close, or just the current one when there is nothing to
// sample. The copy must live in the scratch graph, because only that graph's time is moved.
std::vector<Matrix<float>> samplePlacementTransform(RootNodeGraph& scratch, const Node& transform, Node& copy,
                                                    const NodePin& placementTransformPin,
                                                    const MotionInterval& interval) {
    if (!interval.sampled()) return {placementTransformPin.getMatrix()};
    const int32_t n = std::min(transformSampleCount(copy, interval), kMaxMotionIntervals);
    // The linker provides an input pin through which the copy's matrix can be evaluated.
    Node* linker = scratch.createNode(NT_OUT_TRANSFORM, 0, "", false, false, {0, 0});
    NodePin* input = linker != nullptr ? linker->pin(P_INPUT) : nullptr;
    if (input == nullptr) return {placementTransformPin.getMatrix()};
    input->connectTo(&copy, 0);

    const float currentTime = transform.attributes().time();
    const float scratchTime = scratch.attributes().time();
    std::vector<Matrix<float>> matrices;
    matrices.reserve(static_cast<size_t>(n) + 1);
    bool moved = false;
    for (int32_t i = 0; i <= n; ++i) {
        const float t = interval.sampleTime(i, n);
        // The scene's own pin already holds the matrix for the current time, so no evaluation is
        // needed.
        if (t == currentTime) {
            matrices.push_back(placementTransformPin.getMatrix());
            continue;
        }
        // Moves the scratch tree only: no undo record, no time or update observers.
        RootNodeGraph::evaluateTime(scratch, t);
        moved = true;
        matrices.push_back(input->getMatrix());
    }
    // Puts the scratch graph back at its former time for whoever uses it next, unless no sample
    // moved it.
    if (moved) RootNodeGraph::evaluateTime(scratch, scratchTime);
    return matrices;
}

}  // namespace Veltra
