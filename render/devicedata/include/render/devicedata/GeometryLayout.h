// Plain element layouts of the compiled geometry tables: the per-mesh offsets into the merged tables, the
// per-volume record of "volumes_tex", the header of an instance's block in "instance_mats", the record of a
// volume instance in "volume_instance_mats", and the hair segment and displaced triangle records of
// "tri_primitive_tex". Offsets here are binding formats (see docs/device-data-contract.md).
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
    // Not written by the host.
    uint32_t reserved;
};
static_assert(sizeof(VolumePrimitiveNode) == 32);
static_assert(offsetof(VolumePrimitiveNode, nodeOffset) == 12 && offsetof(VolumePrimitiveNode, channelLayout) == 16);
static_assert(offsetof(VolumePrimitiveNode, absorptionScale) == 20 && offsetof(VolumePrimitiveNode, scatteringScale) == 22);
static_assert(offsetof(VolumePrimitiveNode, emissionScale) == 24 && offsetof(VolumePrimitiveNode, velocityScale) == 26);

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

// The record of one volume instance in "volume_instance_mats" (seven float4). The first four words are
// integers stored as their bit patterns. For a world point p, inverse x (p + negatedTranslation) is its
// position in voxel space; matrix maps voxel space to world space (3 rows of 4, row-major).
struct VolumeInstanceRecord {
    // Position of the volume's record in "volumes_tex".
    uint32_t volumeIndex;
    // Index of the volume's first float in "volume_leaves_tex".
    uint32_t leafOffset;
    // The position of the volume's medium in the medium index table.
    uint32_t materialMapIndex;
    uint32_t objectLayerIndex;
    float negatedTranslation[3];
    float inverse[9];
    float matrix[12];
};
static_assert(sizeof(VolumeInstanceRecord) == 112);
static_assert(offsetof(VolumeInstanceRecord, negatedTranslation) == 16 && offsetof(VolumeInstanceRecord, inverse) == 28);
static_assert(offsetof(VolumeInstanceRecord, matrix) == 64);

inline constexpr uint32_t kVolumeInstanceFloat4 = sizeof(VolumeInstanceRecord) / 16;
static_assert(kVolumeInstanceFloat4 == 7);

// Primitive kinds in the low three bits of a primitive reference.
enum PrimitiveKind : uint32_t {
    kStaticTriangle = 0,
    kMovingTriangle = 1,
    kDisplacedTriangle = 2,
    kHairSegment = 3,
    kSphere = 4,
};

// The axis terms of one time key of a hair segment (three float4): a point X projects onto the axis at
// t = dot(scaledAxis, X) - t0; the axis point there is axisOrigin + dot(scaledAxis, X) * axis and the radius
// radiusAtOrigin + dot(scaledAxis, X) * radiusDelta.
struct HairKeyRecord {
    float scaledAxis[3];  // D / |D|^2
    float t0;             // dot(scaledAxis, S)
    float axis[3];        // D = E - S
    float radiusDelta;    // r1 - r0
    float axisOrigin[3];  // S - t0 * D
    float radiusAtOrigin; // r0 - t0 * (r1 - r0)
};
static_assert(sizeof(HairKeyRecord) == 48);

// A hair segment (kind 3), six float4 at its reference: the two cut planes A.X = startOffset and
// B.X = endOffset, key 0 and the packed values.
struct HairSegmentRecord {
    float startPlane[3];
    float startOffset;
    float endPlane[3];
    float endOffset;
    HairKeyRecord key;
    uint32_t uv;        // half u low, half v high
    uint32_t w;         // half w0 low, half w1 high
    uint32_t material;  // kHairMovingBit when the segment moves
    uint32_t object;
};
static_assert(sizeof(HairSegmentRecord) == 96);
static_assert(offsetof(HairSegmentRecord, key) == 32 && offsetof(HairSegmentRecord, uv) == 80);

inline constexpr uint32_t kHairMovingBit = 0x80000000u;

// The four float4 that precede a moving segment's reference: the plane offsets of key 1, the average motion
// as three halves and key 1.
struct HairMotionRecord {
    float startOffset;
    float endOffset;
    uint16_t averageMotion[3];
    uint16_t zero;
    HairKeyRecord key;
};
static_assert(sizeof(HairMotionRecord) == 64);
static_assert(offsetof(HairMotionRecord, averageMotion) == 8 && offsetof(HairMotionRecord, key) == 16);

// A displaced triangle (kind 2), 17 float4 at its reference: the five planes of its shell, the texture
// coordinates, the affine frame that maps P0, P1, P2 and T0 = P0 + H N0 to (0,0,0), (1,0,0), (0,1,0), (0,0,1),
// the terms derived from the images of T1 and T2, and the shell heights in units of the displacement amount.
struct DisplacementTriangleRecord {
    float planes[5][4];     // unit normal, largest dot product with a shell vertex
    float textureU[3];      // u'0, u'1 - u'0, u'2 - u'0
    float zero0;
    float textureV[3];      // v'0, v'1 - v'0, v'2 - v'0
    int32_t levelCount;
    float frame[3][4];      // rows (beta, gamma, t) with their translations
    float derived[7];       // the seven products of the images (beta1, gamma1, t1) and (beta2, gamma2, t2)
    float texelFootprint;
    float images[6];        // beta1 - 1, gamma1, beta2, gamma2 - 1, t1 - 1, t2 - 1
    uint32_t material;
    uint32_t object;
    float uv[6];            // u0, u1 - u0, u2 - u0, v0, v1 - v0, v2 - v0
    int32_t uvSetIndex;     // into "tri_extra_data_tex", or -1
    uint32_t zero1;
    float heightCentre;     // (lo + hi) / 2
    float heightQuarterSpan;  // (hi - lo) / 4
    float derivedAgain;     // derived[2] once more
    float offsetOverAmount; // A / H
};
static_assert(sizeof(DisplacementTriangleRecord) == 272);
static_assert(offsetof(DisplacementTriangleRecord, textureU) == 80 &&
              offsetof(DisplacementTriangleRecord, frame) == 112 &&
              offsetof(DisplacementTriangleRecord, derived) == 160 &&
              offsetof(DisplacementTriangleRecord, images) == 192 &&
              offsetof(DisplacementTriangleRecord, material) == 216 && offsetof(DisplacementTriangleRecord, uv) == 224 &&
              offsetof(DisplacementTriangleRecord, uvSetIndex) == 248 &&
              offsetof(DisplacementTriangleRecord, heightCentre) == 256);

}  // namespace devicedata
