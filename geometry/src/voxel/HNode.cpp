// The nodes of the sparse voxel grid: construction, uniform collapse, and the flattened form both ways.
#include "geometry/voxel/HNode.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "VoxelExtent.h"

namespace geometry {

// Keeps one tree node in one of three states: uniform with a single value and no storage, a brick
// with its voxels, or an inner node with child references that may be null. Collapsing turns the
// other two states into the uniform one from the bottom up. flattenAt() writes a subtree into
// shared word and float arrays and returns the word by which its parent refers to it, and
// unflatten() rebuilds the subtree from that word. measureFlattened() has to predict exactly how
// far flattenAt() moves its two positions, so both must change together.
template <typename V>
void HNode<V>::setDimensions(int32_t log2X, int32_t log2Y, int32_t log2Z) {
    log2Dim[0] = log2X;
    log2Dim[1] = log2Y;
    log2Dim[2] = log2Z;
    for (int a = 0; a < 3; ++a) dim[a] = 1u << log2Dim[a];
    voxelCount = dim[0] * dim[1] * dim[2];
    childCount = 1u << (log2X + log2Y + log2Z);
}

template <typename V>
HNode<V>::HNode(int32_t log2X, int32_t log2Y, int32_t log2Z) {
    setDimensions(log2X, log2Y, log2Z);
    // The dimensions are set before this test, which picks the one kind of storage the node gets.
    // New children are null, and HRoot::buildBrick() relies on new voxels being zero where it
    // copies nothing.
    if (isBrickLevel())
        voxels.resize(voxelCount);
    else
        children.resize(childCount);
}

// Allocates neither voxels nor children, which also makes it the cheap way to create a node that
// unflatten() fills afterwards.
template <typename V>
HNode<V>::HNode(int32_t log2X, int32_t log2Y, int32_t log2Z, const V& uniformValue)
    : value(uniformValue), uniform(true) {
    setDimensions(log2X, log2Y, log2Z);
}

// The value is copied before the storage goes, so the argument may refer to one of the node's own
// voxels. Swapping with an empty vector frees the memory, where clear() would keep the capacity.
template <typename V>
void HNode<V>::setUniform(const V& uniformValue) {
    uniform = true;
    value = uniformValue;
    std::vector<Ref>().swap(children);
    std::vector<V>().swap(voxels);
}

template <typename V>
void HNode<V>::collapseUniform() {
    if (uniform || childCount == 0) return;
    if (isBrickLevel()) {
        if (voxels.size() < voxelCount) return;
        const V first = voxels[0];
        // A voxel with a NaN does not equal even itself, so a brick that contains one stays a
        // brick.
        for (uint32_t v = 1; v < voxelCount; ++v)
            if (!(voxels[v] == first)) return;
        setUniform(first);
        return;
    }
    // The children go first because mergeUniformChildren() looks just one level down and needs
    // their final state.
    for (Ref& child : children)
        if (child) child->collapseUniform();
    mergeUniformChildren();
}

// Expects children that are already collapsed. The first child sets the reference, or zero if it
// is null. If child 0 is uniform 0.5 and the others are null or uniform 0.5, the node becomes
// uniform 0.5; if child 0 is null and child 1 is uniform 0.5, nothing changes.
template <typename V>
void HNode<V>::mergeUniformChildren() {
    if (uniform || children.empty()) return;
    V reference{};
    if (children[0]) {
        if (!children[0]->uniform) return;
        reference = children[0]->value;
    }
    // A null child stands for the reference value; it blocks the merge only when that value has a NaN.
    const bool nullMatches = reference == reference;
    for (size_t w = 1; w < children.size(); ++w) {
        const HNode* child = children[w].get();
        if (!child) {
            if (!nullMatches) return;
        } else if (!child->uniform || !(child->value == reference)) {
            return;
        }
    }
    setUniform(reference);
}

// Both positions are read and advanced: they name the next free word and float. The caller
// provides arrays large enough for the whole subtree, and the returned word is for the parent to
// store.
template <typename V>
uint32_t HNode<V>::flattenAt(unsigned int* nodes, float* leaves, uint64_t& wordPos, uint64_t& floatPos,
                             bool childrenSideBySide) const {
    constexpr unsigned n = V::kFloatCount;
    if (uniform) {
        // Index 0 is the zero voxel that HRoot::flatten() reserves at the front of the leaves, so
        // zero nodes take no floats of their own.
        if (value.isZero()) return kVoxelUniformFlag;
        const uint64_t i = floatPos;
        std::memcpy(leaves + i, value.v, sizeof value.v);
        floatPos += n;
        return kVoxelUniformFlag | (uint32_t(i) & kVoxelIndexMask);
    }
    if (isBrickLevel()) {
        const uint64_t i = floatPos;
        const size_t present = std::min<size_t>(voxels.size(), voxelCount);  // missing voxels stay zero
        if (present > 0) std::memcpy(leaves + i, voxels.data(), present * sizeof(V));
        floatPos += uint64_t(voxelCount) * n;
        return kVoxelBrickFlag | (uint32_t(i) & kVoxelIndexMask);
    }
    if (children.empty()) return kVoxelUniformFlag;
    // The block of child words is reserved before any child is visited. Children then place their
    // own words behind it, and the block stays contiguous, as unflatten() expects when it reads
    // nodes[i + w].
    const uint64_t k = wordPos;
    const size_t count = children.size();
    wordPos += count;
    if (!childrenSideBySide) {
        for (size_t w = 0; w < count; ++w)
            nodes[k + w] = children[w] ? children[w]->flattenAt(nodes, leaves, wordPos, floatPos) : kVoxelUniformFlag;
        return uint32_t(k) & kVoxelIndexMask;
    }
    // Where each child's subtree starts in the sequential walk: its predecessors' sizes summed.
    std::vector<uint64_t> wordStart(count + 1), floatStart(count + 1);
    constexpr size_t kGrain = 256;
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count, kGrain), [&](const tbb::blocked_range<size_t>& range) {
        for (size_t w = range.begin(); w != range.end(); ++w) {
            uint64_t words = 0, floats = 0;
            if (children[w]) children[w]->measureFlattened(words, floats);
            wordStart[w + 1] = words;
            floatStart[w + 1] = floats;
        }
    });
    // Sizes were stored one slot late, so the running sum turns them into starts in place, with
    // the end in the last slot. From position 32777, children of 0 and 4096 words start at 32777
    // and 32777, and the next one at 36873.
    wordStart[0] = wordPos;
    floatStart[0] = floatPos;
    std::partial_sum(wordStart.begin(), wordStart.end(), wordStart.begin());
    std::partial_sum(floatStart.begin(), floatStart.end(), floatStart.begin());
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count, kGrain), [&](const tbb::blocked_range<size_t>& range) {
        for (size_t w = range.begin(); w != range.end(); ++w) {
            // Each child advances its own copies of the positions and writes to its own ranges, so
            // the tasks need no locking and the arrays match those of the sequential walk.
            uint64_t childWord = wordStart[w], childFloat = floatStart[w];
            nodes[k + w] =
                children[w] ? children[w]->flattenAt(nodes, leaves, childWord, childFloat) : kVoxelUniformFlag;
        }
    });
    wordPos = wordStart[count];
    floatPos = floatStart[count];
    return uint32_t(k) & kVoxelIndexMask;
}

// Adds to the caller's totals instead of resetting them, so one pair of counters can run over many
// subtrees.
template <typename V>
void HNode<V>::measureFlattened(uint64_t& words, uint64_t& floats) const {
    if (uniform) {
        if (!value.isZero()) floats += V::kFloatCount;
        return;
    }
    if (isBrickLevel()) {
        floats += uint64_t(voxelCount) * V::kFloatCount;
        return;
    }
    words += children.size();
    for (const Ref& child : children)
        if (child) child->measureFlattened(words, floats);
}

// Indices are followed without range tests, so the arrays must have passed the check in
// HRoot::unflatten(). The coordinate counts in extents of this node's own level; the shift below
// makes it a voxel position.
template <typename V>
void HNode<V>::unflatten(const uint32_t* nodes, const float* leaves, uint32_t word, const int32_t newLog2Dim[3],
                         VoxelCoord coordinate) {
    constexpr unsigned n = V::kFloatCount;
    setDimensions(newLog2Dim[0], newLog2Dim[1], newLog2Dim[2]);
    const int32_t c[3] = {coordinate.x, coordinate.y, coordinate.z};
    for (int a = 0; a < 3; ++a)
        origin[a] = static_cast<int32_t>(int64_t(c[a]) << voxelExtentLog2(log2Dim[a]));
    const uint32_t i = word & kVoxelIndexMask;
    if (word & kVoxelUniformFlag) {
        V uniformValue;
        std::memcpy(uniformValue.v, leaves + i, sizeof uniformValue.v);
        setUniform(uniformValue);
        return;
    }
    uniform = false;
    value = V{};
    // The dimensions decide between brick and inner node here; the brick flag in the word is not
    // consulted.
    if (isBrickLevel()) {
        std::vector<Ref>().swap(children);
        voxels.resize(voxelCount);
        std::memcpy(static_cast<void*>(voxels.data()), leaves + i, size_t(childCount) * n * sizeof(float));
        return;
    }
    std::vector<V>().swap(voxels);
    children.resize(childCount);
    const int32_t childLog2Dim[3] = {log2Dim[0] - 1, log2Dim[1] - 1, log2Dim[2] - 1};
    for (uint32_t z = 0, w = 0; z < dim[2]; ++z)
        for (uint32_t y = 0; y < dim[1]; ++y)
            for (uint32_t x = 0; x < dim[0]; ++x, ++w) {
                const uint32_t childWord = nodes[i + w];
                if (childWord & kVoxelUniformFlag) {
                    const float* f = leaves + (childWord & kVoxelIndexMask);
                    // The floats are compared, not the index, so a zero voxel stored anywhere in
                    // the leaves also becomes a null child.
                    bool zero = true;
                    for (unsigned k = 0; k < n; ++k) zero = zero && f[k] == 0.0f;
                    if (zero) {
                        children[w].reset();
                        continue;
                    }
                }
                Ref child = makeRef<HNode>(childLog2Dim[0], childLog2Dim[1], childLog2Dim[2], V{});  // storage follows
                // Scaling by dim changes to the units of the child level: under a top-level node
                // at 1 with 32 children a side, child 3 gets 1 * 32 + 3 = 35.
                const VoxelCoord childCoordinate{int32_t(int64_t(c[0]) * dim[0] + x),
                                                 int32_t(int64_t(c[1]) * dim[1] + y),
                                                 int32_t(int64_t(c[2]) * dim[2] + z)};
                child->unflatten(nodes, leaves, childWord, childLog2Dim, childCoordinate);
                children[w] = std::move(child);
            }
}

// Covers the same voxel sizes as HGrid and HRoot, which use these nodes.
template class HNode<Voxel<1>>;
template class HNode<Voxel<2>>;
template class HNode<Voxel<3>>;
template class HNode<Voxel<4>>;
template class HNode<Voxel<5>>;
template class HNode<Voxel<6>>;

}  // namespace geometry
