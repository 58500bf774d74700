// The root of the sparse voxel grid: flattening, the checked rebuild from flattened arrays, and the build
// of its blocks from a dense regular grid.
#include "geometry/voxel/HRoot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "VoxelExtent.h"
#include "foundation/Log.h"
#include "geometry/voxel/FlattenedVoxelGridCheck.h"

namespace geometry {

// Manages the top-level blocks of the sparse grid, keyed by block coordinate, and converts them to
// and from two flat arrays. Building goes top down through buildTopLevelNodes(), buildNode() and
// buildBrick(), while uniform regions merge on the way back up. Zero regions below the top level
// share one cached node per level, so they must not be modified in place. flatten() measures first
// and writes second; unflatten() validates first and then lets each HNode rebuild itself.
template <typename V>
HRoot<V>::HRoot(uint32_t resolutionX, uint32_t resolutionY, uint32_t resolutionZ, int32_t innerLevels,
                uint32_t layoutWord)
    : resolution{resolutionX, resolutionY, resolutionZ}, levels(innerLevels), channelLayout(layoutWord) {
    const int32_t topLog2 = innerLevels + 3;
    const int32_t blockLog2 = voxelExtentLog2(topLog2);
    const float perBlock = std::ldexp(1.0f, -blockLog2);
    for (int a = 0; a < 3; ++a) {
        topLog2Dim[a] = uint32_t(topLog2);
        // With innerLevels 2, blockLog2 is 12: a side of 5000 is 1.22 blocks, rounded up to 2, and
        // the padded side is 8192.
        blockCount[a] = uint32_t(int32_t(std::ceil(float(resolution[a]) * perBlock)));
        paddedResolution[a] = blockCount[a] << blockLog2;
    }
}

// The words begin with three log2 dimensions, the root count and the channel layout, followed by
// four words per root: x, y, z and its node word. Child blocks come after these. The floats begin
// with one zero voxel.
template <typename V>
bool HRoot<V>::flatten(RefVector<unsigned int>& nodes, RefVector<float>& leaves) const {
    constexpr unsigned n = V::kFloatCount;
    const size_t rootCount = roots.size();
    // The sizes are known before anything is written: a grid past the format's indices is refused whole,
    // and each array is allocated once.
    uint64_t wordCount = 5 + 4 * uint64_t(rootCount), floatCount = n;
    for (const auto& entry : roots)
        if (entry.second) entry.second->measureFlattened(wordCount, floatCount);
    // On refusal both arrays are emptied and their memory is released, so no stale grid remains in
    // them.
    if (!flattenedVoxelGridFits(wordCount, floatCount)) {
        RefVector<unsigned int>().swap(nodes);
        RefVector<float>().swap(leaves);
        return false;
    }
    // Every word and float is written once below; the voxel floats of the leading zero voxel stay zero.
    nodes.assign(wordCount, 0u);
    leaves.assign(floatCount, 0.0f);
    nodes[0] = topLog2Dim[0];
    nodes[1] = topLog2Dim[1];
    nodes[2] = topLog2Dim[2];
    nodes[3] = static_cast<uint32_t>(rootCount);
    nodes[4] = static_cast<uint32_t>(channelLayout.value());
    // Writing starts behind the header and the zero voxel, at the same values the measuring
    // started from. With one root the first child block lies at word 9.
    uint64_t wordPos = 5 + 4 * uint64_t(rootCount), floatPos = n;
    size_t entry = 5;
    for (const auto& [coordinate, node] : roots) {
        const uint32_t word = node ? node->flattenAt(nodes.data(), leaves.data(), wordPos, floatPos, true)
                                   : kVoxelUniformFlag;
        // Signed coordinates are stored as their unsigned bit patterns, and unflatten() casts them
        // back.
        nodes[entry + 0] = static_cast<uint32_t>(coordinate.x);
        nodes[entry + 1] = static_cast<uint32_t>(coordinate.y);
        nodes[entry + 2] = static_cast<uint32_t>(coordinate.z);
        nodes[entry + 3] = word;
        entry += 4;
    }
    return true;
}

// The whole input is checked before any member changes, so a malformed grid leaves the root as it
// was. On success topLog2Dim and the nodes are set, while resolution, levels and channelLayout
// stay as the caller left them.
template <typename V>
bool HRoot<V>::unflatten(std::span<const uint32_t> nodes, std::span<const float> leaves,
                         std::string_view volumeName) {
    const std::string error = checkFlattenedVoxelGrid(nodes, leaves.size(), V::kFloatCount);
    if (!error.empty()) {
        logError("Volume '%.*s' has a malformed voxel grid and is left out: %s.", int(volumeName.size()),
                 volumeName.data(), error.c_str());
        return false;
    }
    for (int a = 0; a < 3; ++a) topLog2Dim[a] = nodes[a];
    const uint32_t rootCount = nodes[3];
    const int32_t log2Dim[3] = {int32_t(nodes[0]), int32_t(nodes[1]), int32_t(nodes[2])};
    for (uint32_t r = 0; r < rootCount; ++r) {
        const size_t entry = 5 + 4 * size_t(r);
        const VoxelCoord coordinate{int32_t(nodes[entry]), int32_t(nodes[entry + 1]), int32_t(nodes[entry + 2])};
        NodeRef& slot = nodeAt(coordinate);
        slot = makeRef<HNode<V>>(log2Dim[0], log2Dim[1], log2Dim[2], V{});  // storage follows
        slot->unflatten(nodes.data(), leaves.data(), nodes[entry + 3], log2Dim, coordinate);
    }
    return true;
}

// Needs topLog2Dim, blockCount and resolution to be set; a block count of 0 on any axis builds
// nothing. The walk is serial, which sharedZeroNode() depends on because it fills its cache
// without a lock.
template <typename V>
void HRoot<V>::buildTopLevelNodes(const float* values) {
    const int32_t log2Dim[3] = {int32_t(topLog2Dim[0]), int32_t(topLog2Dim[1]), int32_t(topLog2Dim[2])};
    for (uint32_t bz = 0; bz < blockCount[2]; ++bz)
        for (uint32_t by = 0; by < blockCount[1]; ++by)
            for (uint32_t bx = 0; bx < blockCount[0]; ++bx) {
                const VoxelCoord coordinate{int32_t(bx), int32_t(by), int32_t(bz)};
                NodeRef node = buildNode(coordinate, log2Dim, values, resolution);
                nodeAt(coordinate) = std::move(node);
            }
}

// Creates the node on first use and hands out the same one afterwards. It stands for many places
// at once, so its origin is not set; flattening a zero node does not need one. The mask keeps the
// index within 0 to 7.
template <typename V>
typename HRoot<V>::NodeRef HRoot<V>::sharedZeroNode(int32_t log2Dim) {
    NodeRef& node = mZeroNodes[log2Dim & 7];
    if (!node) node = makeRef<HNode<V>>(log2Dim, log2Dim, log2Dim, V{});
    return node;
}

template <typename V>
typename HRoot<V>::NodeRef HRoot<V>::buildBrick(const int32_t origin[3], const float* values,
                                                const uint32_t r[3]) {
    constexpr unsigned n = V::kFloatCount;
    constexpr unsigned rowFloats = 8 * n;
    constexpr unsigned kPrefetchBricks = 4;
    // Rows of the brick are contiguous in the regular grid. The brick is first compared with its first voxel
    // in place, so that a uniform brick costs no copy; voxels outside the resolution are the zero voxel.
    const uint64_t ox = uint32_t(origin[0]), oy = uint32_t(origin[1]), oz = uint32_t(origin[2]);
    // The part of the brick inside the resolution, which may be nothing. With r[0] 20, a brick at
    // 16 has rows of 4 voxels, and one at 24 has rows of 0.
    const uint64_t rowLength = ox < r[0] ? std::min<uint64_t>(8, r[0] - ox) : 0;
    const uint64_t rowsY = oy < r[1] ? std::min<uint64_t>(8, r[1] - oy) : 0;
    const uint64_t rowsZ = oz < r[2] ? std::min<uint64_t>(8, r[2] - oz) : 0;
    // The regular grid runs fastest along x, then y, then z. The index is computed in 64 bits
    // because large resolutions exceed 32.
    auto rowAt = [&](uint64_t y, uint64_t z) {
        return values + n * (ox + uint64_t(r[0]) * (oy + y + uint64_t(r[1]) * (oz + z)));
    };
    const bool partial = rowLength < 8 || rowsY < 8 || rowsZ < 8;
    const bool empty = rowLength == 0 || rowsY == 0 || rowsZ == 0;
    V first{};
    if (!empty) std::memcpy(first.v, rowAt(0, 0), sizeof first.v);
    float pattern[rowFloats];
    // The first voxel repeated eight times lets a row be compared float by float, without regard
    // to voxel boundaries: for n 3 the pattern is a b c a b c and so on, 24 floats long.
    for (unsigned k = 0; k < rowFloats; ++k) pattern[k] = first.v[k % n];

    // A partial brick also contains zero voxels from outside, so it can be uniform only if its
    // first voxel is zero. An empty brick passes with its zero first voxel and runs no comparison.
    bool same = !partial || first == V{};
    for (uint64_t z = 0; z < rowsZ && same; ++z)
        for (uint64_t y = 0; y < rowsY && same; ++y) {
            const float* row = rowAt(y, z);
            // The builder walks bricks along x: fetch the row of a brick a few ahead meanwhile.
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(row) +
                                                             kPrefetchBricks * rowFloats * sizeof(float)));
            // The comparison collects its result without leaving the row early, which keeps the
            // loop free of branches; the outer loops stop after the first differing row.
            bool rowSame = true;
            if (rowLength == 8) {
                for (unsigned k = 0; k < rowFloats; ++k) rowSame &= row[k] == pattern[k];  // fixed width: SIMD
            } else {
                for (uint64_t k = 0; k < rowLength * n; ++k) rowSame &= row[k] == pattern[k];
            }
            same = rowSame;
        }
    if (same) {
        if (first.isZero()) return sharedZeroNode(kVoxelBrickLog2Dim);
        NodeRef node = makeRef<HNode<V>>(kVoxelBrickLog2Dim, kVoxelBrickLog2Dim, kVoxelBrickLog2Dim, first);
        std::copy(origin, origin + 3, node->origin);
        return node;
    }
    NodeRef node = makeRef<HNode<V>>(kVoxelBrickLog2Dim, kVoxelBrickLog2Dim, kVoxelBrickLog2Dim);
    std::copy(origin, origin + 3, node->origin);
    // The target always has a stride of 8 voxels, even for clipped rows: the row at y 2, z 1
    // starts at voxel 8 * (2 + 8) = 80. Voxels not copied keep the zero from construction.
    for (uint64_t z = 0; z < rowsZ; ++z)
        for (uint64_t y = 0; y < rowsY; ++y)
            std::memcpy(static_cast<void*>(node->voxels.data() + 8 * (y + 8 * z)), rowAt(y, z),
                        rowLength * sizeof(V));
    return node;
}

template <typename V>
typename HRoot<V>::NodeRef HRoot<V>::buildNode(VoxelCoord c, const int32_t d[3], const float* values,
                                               const uint32_t r[3]) {
    const int32_t coordinate[3] = {c.x, c.y, c.z};
    int32_t o[3];
    // Shifting by the node's own log2 dimension gives the coordinate of its first child: block 1
    // with d 5 starts at child 32. The children of a brick are voxels, so there o is a voxel
    // position.
    for (int a = 0; a < 3; ++a) o[a] = static_cast<int32_t>(int64_t(coordinate[a]) << d[a]);
    if (d[0] == kVoxelBrickLog2Dim && d[1] == kVoxelBrickLog2Dim && d[2] == kVoxelBrickLog2Dim)
        return buildBrick(o, values, r);

    NodeRef node = makeRef<HNode<V>>(d[0], d[1], d[2]);
    std::copy(o, o + 3, node->origin);
    // The children along each axis that reach into the resolution.
    uint32_t count[3];
    // The total along the axis is rounded up, then made relative to this node and limited to its
    // width. For a side of 5000 and children of 128 voxels, 40 children reach in: block 0 takes 32
    // and block 1 takes 8.
    for (int a = 0; a < 3; ++a) {
        const int32_t childExtentLog2 = voxelExtentLog2(d[a] - 1);
        const int64_t reaching = int64_t((uint64_t(r[a]) + (uint64_t(1) << childExtentLog2) - 1) >> childExtentLog2);
        count[a] = uint32_t(std::clamp<int64_t>(reaching - o[a], 0, node->dim[a]));
    }
    const int32_t childLog2Dim[3] = {d[0] - 1, d[1] - 1, d[2] - 1};
    // Tracks whether every child built is uniform zero. Places beyond count are not visited and do
    // not affect it.
    bool allZero = true;
    for (uint32_t z = 0; z < count[2]; ++z)
        for (uint32_t y = 0; y < count[1]; ++y)
            for (uint32_t x = 0; x < count[0]; ++x) {
                const VoxelCoord childCoordinate{o[0] + int32_t(x), o[1] + int32_t(y), o[2] + int32_t(z)};
                NodeRef child = buildNode(childCoordinate, childLog2Dim, values, r);
                allZero = allZero && child->uniform && child->value.isZero();
                node->children[x + node->dim[0] * (y + node->dim[1] * z)] = std::move(child);
            }
    // Empty places stay null; a node whose every child is zero is the shared zero node of its level.
    if (allZero && d[0] == d[1] && d[1] == d[2] && d[0] != int32_t(topLog2Dim[0])) return sharedZeroNode(d[0]);
    // An all-zero top-level node also comes here and turns uniform, but keeps its own origin
    // instead of becoming the shared node.
    node->mergeUniformChildren();  // the children are collapsed already
    return node;
}

template class HRoot<Voxel<1>>;
template class HRoot<Voxel<2>>;
template class HRoot<Voxel<3>>;
template class HRoot<Voxel<4>>;
template class HRoot<Voxel<5>>;
template class HRoot<Voxel<6>>;

}  // namespace geometry
