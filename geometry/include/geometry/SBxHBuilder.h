// The spatial-split hierarchy builder: a binned surface-area-heuristic builder whose references to primitives
// that straddle a candidate plane may be clipped into both children. Nodes are built as independent tasks
// (in parallel for large meshes); the finished tree is numbered afterwards in first-in first-out task order,
// so the arrays are the same whatever the number of workers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/Box.h"
#include "geometry/Bxh.h"
#include "geometry/CompiledPrimitive.h"

namespace geometry {

// One slot of a reference array: a primitive and the part of its box this reference covers.
template <unsigned N>
struct SBxHReference {
    const CompiledPrimitive<N>* primitive;
    Box<N> box;
    // Per axis, from the last binning of that axis: the span of bins firstBin .. endBin - 1; firstBin -1
    // marks a reference whose clipped parts vanished at a plane of that axis. Bytes, as a node has at most
    // 16 bins: the slot stays at 40 bytes, and the arrays are streamed through at every level.
    int8_t firstBin[3];
    int8_t endBin[3];
};

// One node's work. The slices of all live tasks are disjoint. Reference arrays come in pairs of one size:
// a task owns the same slots in both, and its children are written into the partner array.
template <unsigned N>
struct SBxHTask {
    int32_t count;
    int32_t capacity;
    SBxHReference<N>* references;
    SBxHReference<N>* spare;
    Box<N> box;
    int32_t depth;
    // The record of the parent's outcome (-1 for the root) and which child of it this task is.
    int32_t parent;
    int32_t side;
    // Where this task's own outcome goes.
    int32_t record;
};

template <unsigned N>
class SBxHBuilder {
public:
    // Builds into target (whose nodes and leafIds are empty); false when canceled.
    static bool build(Bxh<N>& target, const CompiledPrimitive<N>* const* primitives, size_t count);
};

extern template class SBxHBuilder<3u>;
extern template class SBxHBuilder<2u>;

// The texts of the forced root split with an empty side (reported through logWarning).
inline constexpr const char* kLeftCountZeroWarning = "SBVHBuilder: left element count is zero";
inline constexpr const char* kRightCountZeroWarning = "SBVHBuilder: right element count is zero";

}  // namespace geometry
