// Bxh build calls (leaf sizes, bounds, the single-node fallback, cancellation) and the builders' worker rule.
#include "geometry/Bxh.h"

#include <tbb/info.h>

#include <algorithm>
#include <atomic>

#include "geometry/SBxHBuilder.h"
#include "geometry/TopLevelBxHBuilder.h"

namespace geometry {
namespace {

// Zero stands for no limit. It is atomic so that a build on one thread can read the limit while
// another thread sets it.
std::atomic<unsigned> workerLimitForTesting{0};

}  // namespace

void setBuilderWorkerLimitForTesting(unsigned limit) { workerLimitForTesting.store(limit); }

// Takes the smallest of the caller's rule, the machine's concurrency and the test limit. With a
// rule of 16, a concurrency of 8 and a limit of 2 the result is 2; with the limit at 0 it is 8.
unsigned builderWorkerCount(unsigned ruleCount) {
    unsigned count = std::min(ruleCount, static_cast<unsigned>(std::max(1, tbb::info::default_concurrency())));
    const unsigned limit = workerLimitForTesting.load();
    if (limit != 0) count = std::min(count, limit);
    return count;
}

// Does nothing once a builder has produced nodes. Both references are -1, which is ~0 and so names
// the leaf starting at entry 0 of leafIds; the build calls push kLeafEnd there when they have no
// ids.
template <unsigned N>
void Bxh<N>::applySingleNodeFallback() {
    if (!nodes.empty()) return;
    Node node;
    node.childBounds[0] = bounds;
    node.childBounds[1] = BoxType{};
    node.child[0] = -1;
    node.child[1] = -1;
    node.resetInstanceFields();
    nodes.push_back(node);
}

template <unsigned N>
bool Bxh<N>::buildTopLevel(const BoxType* boxes, size_t count, int32_t hierarchyKind) {
    canceled = false;
    kind = hierarchyKind;
    const bool onePerLeaf = kind == kInstanceHierarchy || kind == kVolumeHierarchy;
    leafSize = onePerLeaf ? 1 : 5;
    medianLeafSize = onePerLeaf ? 1 : 15;
    bounds = BoxType::empty();
    if (count == 0) {
        nodes.push_back(Node{});
        return true;
    }
    for (size_t i = 0; i < count; ++i) growByBox(bounds, boxes[i]);
    const TopLevelBxHBuilder<Bxh<N>> builder(*this, boxes, count);
    if (!builder.completed()) {
        clear();
        // Set after clear(), so that the flag stands whatever clear() resets.
        canceled = true;
        leafIds.push_back(devicedata::kLeafEnd);
    }
    applySingleNodeFallback();
    return !canceled;
}

template <unsigned N>
bool Bxh<N>::buildSpatial(const CompiledPrimitive<N>* const* primitives, size_t count) {
    canceled = false;
    if (!SBxHBuilder<N>::build(*this, primitives, count)) {
        clear();
        canceled = true;
    }
    applySingleNodeFallback();
    // Gives the -1 references of the fallback node an entry 0 to point at.
    if (leafIds.empty()) leafIds.push_back(devicedata::kLeafEnd);
    return !canceled;
}

void geometryStartupHook() {}

template class Bxh<3u>;
template class Bxh<2u>;

}  // namespace geometry
