// The depth-first motion test over the geometry pins of a scene.
#include "render/motion/SceneMotion.h"

#include <vector>

#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/motion/AnimatedTransforms.h"
#include "NodeAttributeLookups.h"

namespace Veltra {

namespace {

using nodelookups::find;
using nodelookups::hasAnimator;
using nodelookups::holdsData;

// Stored speeds are enough for motion by themselves. Animated vertices, hair or spheres count only
// with constant topology, since otherwise the points of two samples need not correspond. A missing
// topology attribute reads as not constant.
bool meshMoves(const Node& mesh) {
    if (holdsData(mesh, A_POLY_VERTEX_SPEED) || holdsData(mesh, A_HAIR_VERTEX_SPEED) ||
        holdsData(mesh, A_SPHERE_SPEED))
        return true;
    const Attribute* constant = find(mesh, A_CONSTANT_TOPOLOGY);
    if (constant == nullptr || !constant->getBool()) return false;
    return hasAnimator(mesh, A_VERTICES) || hasAnimator(mesh, A_HAIR_VERTICES) || hasAnimator(mesh, A_SPHERE_CENTERS);
}

// Asks copyAnimatedTransform() itself, so the test agrees with what sampling would later accept.
// The copy goes away with the local graph and only its being null or not is used.
bool placementMoves(const Node& placement) {
    const NodePin* transformPin = placement.pin(P_TRANSFORM);
    Node* transform = transformPin != nullptr ? transformPin->inputNode() : nullptr;
    if (transform == nullptr) return false;
    RootNodeGraph scratch(standardGraphInfo(), "", kCurrentSceneVersion);
    return copyAnimatedTransform(scratch, transform) != nullptr;
}

// All three velocity offsets must be present and differ from -1; a single unset axis makes the
// volume count as still.
bool volumeMoves(const Node& volume) {
    for (AttributeId id : {A_VOLUME_VELOCITY_OFFSET_X, A_VOLUME_VELOCITY_OFFSET_Y, A_VOLUME_VELOCITY_OFFSET_Z}) {
        const Attribute* offset = find(volume, id);
        if (offset == nullptr || offset->getInt() == -1) return false;
    }
    return true;
}

// Judges a node without its geometry inputs, which sceneHasMotion() visits in turn.
bool nodeMoves(const Node& node) {
    switch (node.type()) {
        case NT_GEO_MESH: return meshMoves(node);
        case NT_GEO_PLACEMENT: return placementMoves(node);
        case NT_GEO_SCATTER: {
            const Attribute* transforms = find(node, A_TRANSFORMS);
            return transforms != nullptr && isAnimatedAttribute(*transforms);
        }
        case NT_GEO_VOLUME: return volumeMoves(node);
        default: return false;
    }
}

}  // namespace

// Walks with an explicit stack, so a deep scene does not use up the call stack, and stops at the
// first moving node. A null root has no motion.
bool sceneHasMotion(Node* node) {
    std::vector<Node*> stack;
    if (node != nullptr) stack.push_back(node);
    while (!stack.empty()) {
        Node* current = stack.back();
        stack.pop_back();
        if (nodeMoves(*current)) return true;
        // Pushing the pins from last to first makes the first one come off the stack first.
        for (uint32_t i = current->pinCount(); i-- > 0;) {
            const NodePin* pin = current->pinIx(i);
            // Only geometry is followed, so an animated material or environment does not count as
            // motion.
            if (pin->type() != PT_GEOMETRY) continue;
            if (Node* input = pin->inputNode()) stack.push_back(input);
        }
    }
    return false;
}

}  // namespace Veltra
