// The checks of flattened voxel grid arrays: those read from outside, and the sizes of those about to be written.
#include "geometry/voxel/FlattenedVoxelGridCheck.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "VoxelExtent.h"
#include "foundation/Log.h"
#include "geometry/voxel/HNode.h"

namespace geometry {
namespace {

// Validates a flattened grid by following every root entry down through its child blocks to bricks
// and uniform values, and returns the first problem found as text, or an empty string if there is
// none. Each range is checked before it is read, and one map of used words is shared by the whole
// walk so that no two blocks overlap. A separate test, for grids about to be written, compares
// only the array sizes with the limit and logs a failure.
constexpr uint64_t kHeaderWords = 5;
// Three block coordinates followed by one reference word.
constexpr uint64_t kRootEntryWords = 4;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // Messages longer than 255 characters are cut off, still terminated.
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

// One object serves all root entries of a grid, since the used words must be remembered from one
// entry to the next.
class GridWalk {
public:
    GridWalk(std::span<const uint32_t> nodes, uint64_t leafCount, unsigned n)
        : mNodes(nodes), mLeafCount(leafCount), mN(n), mUsed(nodes.size(), false) {}

    // The range must already be known to lie within the node array; there is no check here.
    void markUsed(uint64_t begin, uint64_t end) {
        for (uint64_t w = begin; w < end; ++w) mUsed[w] = true;
    }

    // Checks the reference word found at word position `at` for a node of the given log2 dimension.
    std::string reference(uint32_t word, uint64_t at, int32_t log2Dim) {
        // The flags decide what the index counts: voxel floats for a uniform value or a brick,
        // node words for an inner node.
        const uint64_t i = word & kVoxelIndexMask;
        const bool uniform = (word & kVoxelUniformFlag) != 0;
        const bool brick = (word & kVoxelBrickFlag) != 0;
        if (uniform && brick) return format("word %" PRIu64 " (0x%08X) sets both reference flags", at, word);
        if (uniform) {
            // A whole voxel must fit: with 4 floats per voxel and 516 floats, 512 is the last
            // index accepted.
            if (i + mN > mLeafCount)
                return format("word %" PRIu64 " (0x%08X) addresses a value outside the %" PRIu64
                              " voxel floats",
                              at, word, mLeafCount);
            return {};
        }
        if (brick) {
            if (log2Dim != kVoxelBrickLog2Dim)
                return format("word %" PRIu64 " (0x%08X) is a brick above the leaf level", at, word);
            // A brick holds 512 voxels, so with 3 floats per voxel it needs 1536 floats from its
            // index on.
            if (i + uint64_t(512) * mN > mLeafCount)
                return format("word %" PRIu64 " (0x%08X) addresses a brick outside the %" PRIu64
                              " voxel floats",
                              at, word, mLeafCount);
            return {};
        }
        // Stops the descent: each level lowers the dimension by one, and at the leaf level only
        // bricks and uniform values remain valid.
        if (log2Dim <= kVoxelBrickLog2Dim)
            return format("word %" PRIu64 " (0x%08X) is an inner node at the leaf level", at, word);
        // Two to the power of log2Dim children along each axis: 4 gives 4096 words, 5 gives 32768.
        const uint64_t childCount = uint64_t(1) << (3 * log2Dim);
        if (i + childCount > mNodes.size())
            return format("word %" PRIu64 " (0x%08X) addresses a child block outside the %zu node words", at,
                          word, mNodes.size());
        // Refusing words already in use means no block is walked twice, so the work is bounded by
        // the size of the array even if many references name the same block.
        for (uint64_t w = i; w < i + childCount; ++w)
            if (mUsed[w])
                return format("word %" PRIu64 " (0x%08X) addresses a child block that overlaps the header or "
                              "another block",
                              at, word);
        // Marked before descending, so a descendant that refers back to this block is rejected
        // too.
        markUsed(i, i + childCount);
        for (uint64_t w = 0; w < childCount; ++w) {
            std::string error = reference(mNodes[i + w], i + w, log2Dim - 1);
            if (!error.empty()) return error;
        }
        return {};
    }

private:
    std::span<const uint32_t> mNodes;
    uint64_t mLeafCount;
    uint64_t mN;
    std::vector<bool> mUsed;
};

}  // namespace

std::string checkFlattenedVoxelGrid(std::span<const uint32_t> nodes, uint64_t leafCount, unsigned floatsPerVoxel) {
    // Must come first, as the checks below read the header words.
    if (nodes.size() < kHeaderWords)
        return format("the node array holds %zu words, fewer than its %" PRIu64 "-word header", nodes.size(),
                      kHeaderWords);
    if (nodes[0] != nodes[1] || nodes[0] != nodes[2] || nodes[0] < 3 || nodes[0] > 5)
        return format("the top-level dimensions (%u, %u, %u) are not one of 3, 4 or 5 on all axes", nodes[0],
                      nodes[1], nodes[2]);
    if (leafCount < floatsPerVoxel)
        return format("the voxel array holds %" PRIu64 " floats, fewer than the zero voxel's %u", leafCount,
                      floatsPerVoxel);
    const int32_t topLog2Dim = static_cast<int32_t>(nodes[0]);
    const uint64_t rootCount = nodes[3];
    // Computed in 64 bits, so even the largest 32-bit root count cannot wrap; 2 entries end at
    // word 13.
    const uint64_t rootEnd = kHeaderWords + kRootEntryWords * rootCount;
    if (rootEnd > nodes.size())
        return format("the %" PRIu64 " root entries do not fit in the %zu node words", rootCount, nodes.size());

    const int64_t blockExtent = int64_t(1) << voxelExtentLog2(topLog2Dim);
    GridWalk walk(nodes, leafCount, floatsPerVoxel);
    // The header and root entries count as used from the start, so no child block may lie over
    // them.
    walk.markUsed(0, rootEnd);
    for (uint64_t r = 0; r < rootCount; ++r) {
        const uint64_t entry = kHeaderWords + kRootEntryWords * r;
        for (uint64_t a = 0; a < 3; ++a) {
            // The cast to int32_t restores the sign: 0xFFFFFFFF is block -1, not a huge positive
            // coordinate.
            const int64_t c = static_cast<int32_t>(nodes[entry + a]);
            // Both ends of the block are tested. With an extent of 4096, block 524287 is the last
            // one allowed, as its final voxel is exactly INT32_MAX.
            if (c * blockExtent < INT32_MIN || c * blockExtent + blockExtent - 1 > INT32_MAX)
                return format("root entry %" PRIu64 " has block coordinate %" PRId64
                              ", whose voxels lie outside 32-bit coordinates",
                              r, c);
        }
        std::string error = walk.reference(nodes[entry + 3], entry + 3, topLog2Dim);
        if (!error.empty()) return format("root entry %" PRIu64 ": ", r) + error;
    }
    return {};
}

bool flattenedVoxelGridFits(uint64_t wordCount, uint64_t floatCount) {
    // The comparison is strict for both counts, so the largest size accepted is one below the
    // limit, the number the message reports.
    if (wordCount < kVoxelArrayLimit && floatCount < kVoxelArrayLimit) return true;
    logError("The voxel grid is too large for its flattened form: %llu node words and %llu voxel floats, "
             "the limit being %llu each.",
             static_cast<unsigned long long>(wordCount), static_cast<unsigned long long>(floatCount),
             static_cast<unsigned long long>(kVoxelArrayLimit - 1));
    return false;
}

}  // namespace geometry
