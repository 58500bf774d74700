// Plain element layouts of the compiled geometry tables: the per-mesh offsets into the merged tables, the
// per-volume record of "volumes_tex", and the header of an instance's block in "instance_mats". Offsets
// here are binding formats (see docs/device-data-contract.md).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Veltra {

// Where one compiled mesh lands in the merged tables.
struct GraphOffsetT {
    uint32_t meshId;
    // Add to a mesh node index (1 and up) to get its index in "bvh_tex".
    int32_t nodeOffset;
    // Position of the mesh's id list in "bvh_id_tex".
    int32_t idOffset;
    // Position of the mesh's data in "tri_primitive_tex", in float4 units.
    int32_t primitiveOffset;
    // Position of the mesh's data in "tri_extra_data_tex", in float2 units.
    int32_t extraOffset;
};
static_assert(sizeof(GraphOffsetT) == 20);

// One entry of "volumes_tex": two float4 texels per distinct volume.
struct VolumePrimitiveNode {
    uint32_t resolution[3];
    // Index of the volume's first word in "volume_nodes_tex".
    uint32_t nodeOffset;
    uint32_t channelLayout;
    uint16_t absorptionScale;
    uint16_t scatteringScale;
    uint16_t emissionScale;
    uint16_t velocityScale;
    uint32_t reserved;
};
static_assert(sizeof(VolumePrimitiveNode) == 32);

}  // namespace Veltra

namespace devicedata {

// The header of a mesh instance's block in "instance_mats" (two float4), followed by 6 float4 per
// transform sample: the negated translation (3 floats), the inverse of the 3x3 part row by row (9 floats)
// and the 3x4 matrix row-major (12 floats).
struct InstanceBlockHeader {
    uint32_t materialMapIndex;
    uint32_t objectLayerIndex;
    // Transform samples minus one.
    uint16_t lastSample;
    // Low 16 bits of the instance number among the instances of its mesh leaf.
    uint16_t instanceNumber;
    // The mesh's offsets into "tri_primitive_tex" (float4 units) and "tri_extra_data_tex" (float2 units).
    uint32_t primitiveOffset;
    uint32_t extraOffset;
    uint32_t reserved[3];
};
static_assert(sizeof(InstanceBlockHeader) == 32);
static_assert(offsetof(InstanceBlockHeader, lastSample) == 8 && offsetof(InstanceBlockHeader, primitiveOffset) == 12);

inline constexpr uint32_t kInstanceHeaderFloat4 = 2;
inline constexpr uint32_t kInstanceSampleFloat4 = 6;

// Primitive kinds in the low three bits of a primitive reference.
enum PrimitiveKind : uint32_t {
    kStaticTriangle = 0,
    kMovingTriangle = 1,
    kDisplacedTriangle = 2,
    kHairSegment = 3,
    kSphere = 4,
};

}  // namespace devicedata
