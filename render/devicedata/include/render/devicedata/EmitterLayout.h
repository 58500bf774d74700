// Layouts of the emitter sampling tables ("emit_cdf_tex", "emit_items_tex", "emit_matinfo_tex") and of the
// UV-space triangle records, as the kernels read them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/VectorTypes.h"

namespace devicedata {

// One "emit_matinfo_tex" element: the first and second factor of a material slot.
using EmitterMaterialFactors = Veltra::Vec2<float>;
static_assert(sizeof(EmitterMaterialFactors) == 8);

// One instance entry of "emit_items_tex" in instanced mode: the instance number and the "emit_cdf_tex" index
// of the header entry of its geometry's block.
struct EmitterInstanceItem {
    uint32_t instanceNumber;
    uint32_t blockHeader;
};
static_assert(sizeof(EmitterInstanceItem) == 8 && offsetof(EmitterInstanceItem, blockHeader) == 4);

// A primitive item of a block: the mesh's primitive reference plus its primitiveOffset times 8.
inline constexpr uint32_t kEmitterItemOffsetShift = 3;

// A UV triangle record: four float2, the UVs of A, B and C, then the int32 scene primitive reference and the
// int32 instance table offset (-1 on the single-mesh path). Leaf ids of the UV hierarchy are record positions
// in float2 units (multiples of 4).
struct UvTriangleRecord {
    Veltra::Vec2<float> uv[3];
    int32_t reference;
    int32_t tableOffset;
};
static_assert(sizeof(UvTriangleRecord) == 32 && offsetof(UvTriangleRecord, reference) == 24 &&
              offsetof(UvTriangleRecord, tableOffset) == 28);
inline constexpr uint32_t kUvTriangleRecordFloat2 = 4;

}  // namespace devicedata
