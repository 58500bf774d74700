// The eight-way layout the traversal derives from the two-way "bvh_tex" (see WideHierarchy.h): nodes with the
// boxes of up to eight children stored axis by axis, so that one AVX2 pass (two SSE passes) tests them all;
// the static triangles of a leaf copied into packets of four, one SSE vector per vertex coordinate; and the
// instance roots with their "instance_mats" block. Shared by the builder and both instruction-set builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LargeArray.h"
#include "geometry/traversal/WideHierarchy.h"

namespace traversal::wide {

// A child reference: index << 3 | kind.
enum ChildKind : uint32_t {
    kEmptyChild = 0,     // an unused slot; its box is empty, so it is never entered
    kInnerChild = 1,     // index of a WideNode
    kPacketChild = 2,      // index of the first TrianglePacket of a leaf of three or more; the last one is marked
    kIdListChild = 3,      // position in "bvh_id_tex" of a leaf tested primitive by primitive
    kInstanceChild = 4,    // index of a WideInstance
    kOnePacketChild = 5,   // index of the one TrianglePacket of a leaf (marked last too)
    kTwoPacketsChild = 6,  // index of the first of the two TrianglePackets of a leaf (the second marked last)
};
inline constexpr uint32_t kChildKindBits = 3;
inline constexpr uint32_t kChildKindMask = 7;
inline constexpr uint32_t kMaxChildIndex = (uint32_t(1) << (32 - kChildKindBits)) - 1;

constexpr uint32_t childReference(uint32_t index, ChildKind kind) { return index << kChildKindBits | kind; }
constexpr uint32_t childIndex(uint32_t reference) { return reference >> kChildKindBits; }
constexpr uint32_t childKind(uint32_t reference) { return reference & kChildKindMask; }
constexpr bool packetKind(uint32_t kind) {
    return kind == kPacketChild || kind == kOnePacketChild || kind == kTwoPacketsChild;
}

inline constexpr int kWidth = 8;

// Planes 0-2 hold the children's minima along x, y, z, planes 3-5 their maxima. An empty slot has minima
// +3.4028235e38 and maxima -3.4028235e38.
struct alignas(64) WideNode {
    float planes[6][kWidth];
    uint32_t child[kWidth];
};
static_assert(sizeof(WideNode) == 256);

// Four static triangles as the traversal tests them: vertices P_A, P_A + e1, P_A + e2 of each record (the
// sums taken as the two-way traversal takes them, so both find the same hits), one vector per coordinate.
// Lanes past a leaf's last triangle repeat it. Bit 0 of ids[3] marks the last packet of a leaf (a static
// triangle's reference has kind 0 in its low three bits).
struct alignas(16) TrianglePacket {
    float a[3][4];
    float b[3][4];
    float c[3][4];
    uint32_t ids[4];
};
static_assert(sizeof(TrianglePacket) == 160);
inline constexpr uint32_t kLastPacketBit = 1;

struct WideInstance {
    uint32_t root;           // child reference of the instance's own hierarchy
    int32_t instanceOffset;  // float4 position of its block in "instance_mats"
    // One transform sample that is the identity: the object-space ray is the world ray, so the walk goes on
    // with the ray as it is prepared.
    bool identity;
};

}  // namespace traversal::wide

namespace traversal {

class WideHierarchy {
public:
    LargeArray<wide::WideNode> nodes;
    LargeArray<wide::TrianglePacket> packets;
    std::vector<wide::WideInstance> instances;
    // The reference the walk starts from (kEmptyChild for a hierarchy without primitives).
    uint32_t root = wide::kEmptyChild;
    // Where a ray's walk begins: the root, or when the root is an identity instance (a scene of one object
    // placed as it is), that instance's own hierarchy with its block's offset, walked with the world ray.
    uint32_t start = wide::kEmptyChild;
    int32_t startInstanceOffset = -1;
    // Whether start is one eight-way node whose children are all packet runs (a small mesh): its walk needs no
    // stack.
    bool flatStart = false;
    // Per axis, the largest magnitude of a box plane of any node (the box test's rounding margin scales with it).
    float extent[3] = {0.0f, 0.0f, 0.0f};
};

}  // namespace traversal
