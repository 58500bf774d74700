// The hair step of the mesh compiler: one strand into its chain of hair segments.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/RefArrays.h"
#include "geometry/CompiledPrimitive.h"
#include "geometry/PrimitiveSource.h"
#include "PrimitivePool.h"

namespace geometry {

// What the strands of one mesh compile share: the segment pool and the scratch of segment lengths.
struct HairCompileState {
    PrimitivePool<CompiledHairSegment> pool;
    std::vector<float> lengths;
    float scale = 1.0f;
    // The most float4 "tri_primitive_tex" may reach.
    uint64_t primitiveLimit = 0;
};

enum class HairStrandResult { Compiled, InvalidInterpolation, TooLarge };

// Appends the segments of the strand (positions and radii scaled; segments shorter than 0.001 of their wider
// end, and segments of zero length, skipped) to primitives and list, adding them to segmentCount. An
// interpolation type other than LENGTH or SEGMENTS on a strand without W pairs is logged as "Invalid hair
// interpolation type" when its first kept segment is reached.
HairStrandResult compileHairStrand(const SourceHair& hair, HairCompileState& state, RefVector<Vec4f>& primitives,
                                   std::vector<const CompiledPrimitive<3u>*>& list, uint32_t& segmentCount);

}  // namespace geometry
