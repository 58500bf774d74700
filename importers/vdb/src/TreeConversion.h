// The conversion of an imported grid's OpenVDB tree (root table, upper and lower internal nodes, leaves) straight
// into the two flattened arrays of the sparse voxel grid of C floats per voxel, word for word what the voxel
// grid's depth-first walk writes, without building a node of the voxel grid. Included only by the translation
// unit of each channel count C, which instantiates the conversion for its C.
//
// Every slot of an internal node is the child of the same position in the voxel grid (x fastest there, z fastest
// in OpenVDB). A tile or voxel becomes a voxel by the channel copy (the floats the offsets name; every other float
// 0); inactive ones and child bits without a child are zero. A leaf whose 512 voxels are equal is uniform, as is
// an internal node whose children are all uniform and equal to its first child. The conversion runs in passes,
// each on TBB's workers, with no allocation in their loops over slots and voxels:
//   1. the slots of every lower node, 64 at a time: brick, uniform with a non-zero voxel, or zero, and whether
//      the node is uniform;
//   2. the slots of every upper node likewise, from the lower nodes' results, and the size of its subtree;
//   3. the places of the root entries' subtrees in the arrays, in root order, and the arrays allocated once;
//   4. every upper node writes its block of child words and its uniform values, and places its lower nodes;
//   5. every lower node that is not uniform writes its block, its uniform values and its bricks, 64 slots at a
//      time at the places their predecessors' sizes give.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "LeafBrick.h"
#include "LogText.h"
#include "foundation/Log.h"
#include "geometry/voxel/FlattenedVoxelGridCheck.h"
#include "geometry/voxel/HNode.h"
#include "vdb/ChannelCopy.h"
#include "vdb/VdbImporter.h"

namespace vdb {

template <int C>
class TreeConversion {
public:
    using Voxel = geometry::Voxel<C>;
    using Value = ChannelValue<C>;
    using Root = typename ChannelGrid<C>::TreeType::RootNodeType;
    using Upper = typename Root::ChildNodeType;
    using Lower = typename Upper::ChildNodeType;
    using Leaf = typename Lower::ChildNodeType;
    static_assert(Upper::LOG2DIM == 5 && Lower::LOG2DIM == 4 && Leaf::LOG2DIM == 3,
                  "the voxel grid's levels are those of OpenVDB's standard tree");

    TreeConversion(const std::array<int32_t, kChannelSlots>& offsets, uint32_t layoutWord)
        : copy_(offsets), layoutWord_(layoutWord) {}

    // Replaces the arrays with the flattened grid of the tree. A grid whose arrays would reach the format's index
    // limit is refused with a logged error: both arrays are left empty and the result is false.
    bool run(const Root& root, RefPtr<ConstRefArray<int>>& nodes, RefPtr<ConstRefArray<float>>& leaves) {
        gatherNodes(root);
        classifyLowerNodes();
        tbb::parallel_for(size_t(0), uppers_.size(), [&](size_t u) { classifyUpperNode(uppers_[u]); });

        // The root entries' subtrees follow the header and the entries, in root order.
        uint64_t wordPos = kHeaderWords + kEntryWords * uint64_t(entries_.size()), floatPos = kFloats;
        for (RootEntry& entry : entries_) {
            if (entry.upper >= 0 && !uppers_[size_t(entry.upper)].uniform) {
                UpperSummary& upper = uppers_[size_t(entry.upper)];
                entry.word = uint32_t(wordPos);
                upper.wordPos = wordPos;
                upper.floatPos = floatPos;
                wordPos += upper.words;
                floatPos += upper.floats;
                continue;
            }
            if (entry.upper >= 0) entry.value = uppers_[size_t(entry.upper)].value;
            entry.word = geometry::kVoxelUniformFlag;
            if (entry.value.isZero()) continue;
            entry.word |= uint32_t(floatPos);
            floatPos += kFloats;
        }
        if (!geometry::flattenedVoxelGridFits(wordPos, floatPos)) {
            nodes = makeRef<ConstRefArray<int>>(nullptr, 0);
            leaves = makeRef<ConstRefArray<float>>(nullptr, 0);
            return false;
        }

        // Every word and float is written once below; both blocks are handed to the arrays as they are.
        std::unique_ptr<int[]> nodeBlock(new int[wordPos]);
        std::unique_ptr<float[]> leafBlock(new float[floatPos]);
        words_ = reinterpret_cast<uint32_t*>(nodeBlock.get());
        floats_ = leafBlock.get();
        words_[0] = words_[1] = words_[2] = uint32_t(Upper::LOG2DIM);
        words_[3] = uint32_t(entries_.size());
        words_[4] = layoutWord_;
        std::memset(floats_, 0, sizeof(Voxel));  // the zero voxel
        for (size_t e = 0; e < entries_.size(); ++e) {
            const RootEntry& entry = entries_[e];
            uint32_t* word = words_ + kHeaderWords + kEntryWords * e;
            word[0] = uint32_t(entry.origin.x() >> Upper::TOTAL);
            word[1] = uint32_t(entry.origin.y() >> Upper::TOTAL);
            word[2] = uint32_t(entry.origin.z() >> Upper::TOTAL);
            word[3] = entry.word;
            if ((entry.word & geometry::kVoxelUniformFlag) && !entry.value.isZero())
                putVoxel(entry.word & geometry::kVoxelIndexMask, entry.value);
        }
        tbb::parallel_for(size_t(0), uppers_.size(), [&](size_t u) { writeUpperNode(uppers_[u]); });
        writeLowerNodes();

        nodes = makeRef<ConstRefArray<int>>(adoptBuffer, nodeBlock.get(), wordPos, wordPos);
        nodeBlock.release();
        leaves = makeRef<ConstRefArray<float>>(adoptBuffer, leafBlock.get(), floatPos, floatPos);
        leafBlock.release();
        return true;
    }

private:
    static constexpr uint64_t kHeaderWords = 5;
    static constexpr uint64_t kEntryWords = 4;
    static constexpr uint64_t kFloats = uint64_t(C);
    static constexpr uint64_t kBrickFloats = uint64_t(Leaf::NUM_VALUES) * kFloats;
    // Slots are classified and written in runs of 64, one bit of a mask word each.
    static constexpr uint32_t kRun = 64;
    static constexpr uint32_t kUpperRuns = Upper::NUM_VALUES / kRun;
    static constexpr uint32_t kLowerRuns = Lower::NUM_VALUES / kRun;

    // What the slots of a node hold, by voxel-grid slot: a subtree with storage below (an inner lower node or a
    // brick), a uniform voxel that is not zero, or, neither bit set, the zero voxel.
    template <uint32_t Runs>
    struct SlotMasks {
        std::array<uint64_t, Runs> deep{};
        std::array<uint64_t, Runs> valued{};
    };

    struct LowerSummary : SlotMasks<kLowerRuns> {
        const Lower* node = nullptr;
        bool uniform = false;
        Voxel value{};                                 // when uniform
        uint64_t floats = 0;                           // of the subtree, when not uniform
        std::array<uint32_t, kLowerRuns> runFloats{};  // by run: the floats of the runs before it
        uint64_t wordPos = 0, floatPos = 0;
    };

    struct UpperSummary : SlotMasks<kUpperRuns> {
        const Upper* node = nullptr;
        std::vector<int32_t> lowerAt;  // by OpenVDB slot: the lower node's index, -1 for a tile
        bool uniform = false;
        Voxel value{};
        uint64_t words = 0, floats = 0;  // of the subtree, when not uniform
        uint64_t wordPos = 0, floatPos = 0;
    };

    struct RootEntry {
        openvdb::Coord origin;
        int32_t upper = -1;  // the upper node's index, -1 for a tile
        Voxel value{};       // for a tile or a uniform upper node
        uint32_t word = 0;
    };

    // Voxel-grid slot w (x fastest) of a node of 2^log2 slots per axis to OpenVDB's slot (z fastest).
    template <uint32_t Log2>
    static uint32_t openvdbSlot(uint32_t w) {
        constexpr uint32_t mask = (1u << Log2) - 1;
        return ((w & mask) << (2 * Log2)) | (((w >> Log2) & mask) << Log2) | (w >> (2 * Log2));
    }

    Voxel tileVoxel(const Value& value, bool active) const { return active ? copy_(value) : Voxel{}; }

    void putVoxel(uint64_t at, const Voxel& voxel) { std::memcpy(floats_ + at, voxel.v, sizeof voxel.v); }

    void gatherNodes(const Root& root) {
        for (auto entry = root.cbeginChildAll(); entry; ++entry) {
            RootEntry converted;
            converted.origin = entry.getCoord();
            Value tile;
            if (const Upper* upper = entry.probeChild(tile)) {
                converted.upper = int32_t(uppers_.size());
                UpperSummary& summary = uppers_.emplace_back();
                summary.node = upper;
                summary.lowerAt.assign(Upper::NUM_VALUES, -1);
                for (auto bit = upper->getChildMask().beginOn(); bit; ++bit) {
                    const Lower* lower = upper->getTable()[bit.pos()].getChild();
                    if (!lower) continue;  // a child bit without a child: a zero tile
                    summary.lowerAt[bit.pos()] = int32_t(lowers_.size());
                    lowers_.emplace_back().node = lower;
                }
            } else {
                converted.value = tileVoxel(tile, entry.isValueOn());
            }
            entries_.push_back(converted);
        }
    }

    // The voxel of a leaf slot (0, 0, 0); true when all 512 voxels equal it (NaN equals nothing). An inactive
    // voxel is zero, so a leaf with one is uniform only when its first voxel and all active ones are zero.
    bool uniformLeaf(const Leaf& leaf, Voxel& first) const {
        const Value* values = leaf.buffer().data();
        const auto& mask = leaf.getValueMask();
        first = mask.isOn(0) ? copy_(values[0]) : Voxel{};
        if (mask.isOn()) {
            for (openvdb::Index p = 1; p < Leaf::NUM_VALUES; ++p)
                if (!(copy_(values[p]) == first)) return false;
            return true;
        }
        if (!first.isZero()) return false;
        for (openvdb::Index w = 0; w < Leaf::NodeMaskType::WORD_COUNT; ++w)
            for (uint64_t bits = mask.template getWord<uint64_t>(w); bits != 0; bits &= bits - 1)
                if (!(copy_(values[w * 64 + openvdb::Index(std::countr_zero(bits))]) == first)) return false;
        return true;
    }

    // The voxel of lower-node slot m when it is uniform (false for a brick).
    bool uniformLowerSlot(const Lower& node, uint32_t m, Voxel& value) const {
        const auto& entry = node.getTable()[m];
        if (!node.isChildMaskOn(m)) {
            value = tileVoxel(entry.getValue(), node.isValueMaskOn(m));
            return true;
        }
        const Leaf* leaf = entry.getChild();
        value = Voxel{};
        return leaf == nullptr || uniformLeaf(*leaf, value);
    }

    // Pass 1: the runs of all lower nodes side by side, then each node's summary from its runs. A node is uniform
    // when no run holds a brick, each run's voxels equal its first and every run's first equals the node's first.
    void classifyLowerNodes() {
        const size_t runs = lowers_.size() * kLowerRuns;
        std::vector<Voxel> runFirst(runs);
        std::vector<uint8_t> runSame(runs);
        tbb::parallel_for(tbb::blocked_range<size_t>(0, runs, 4), [&](const tbb::blocked_range<size_t>& range) {
            for (size_t r = range.begin(); r != range.end(); ++r) {
                LowerSummary& lower = lowers_[r / kLowerRuns];
                const uint32_t run = uint32_t(r % kLowerRuns);
                uint64_t deep = 0, valued = 0;
                bool same = true;
                for (uint32_t b = 0; b < kRun; ++b) {
                    Voxel value;
                    const uint32_t m = openvdbSlot<Lower::LOG2DIM>(run * kRun + b);
                    if (!uniformLowerSlot(*lower.node, m, value)) {
                        deep |= uint64_t(1) << b;
                        same = false;
                        continue;
                    }
                    if (!value.isZero()) valued |= uint64_t(1) << b;
                    if (b == 0) runFirst[r] = value;
                    else same = same && value == runFirst[r];
                }
                lower.deep[run] = deep;
                lower.valued[run] = valued;
                runSame[r] = same;
            }
        });
        tbb::parallel_for(size_t(0), lowers_.size(), [&](size_t l) {
            LowerSummary& lower = lowers_[l];
            const size_t base = l * kLowerRuns;
            bool uniform = true;
            uint64_t floats = 0;
            for (uint32_t run = 0; run < kLowerRuns; ++run) {
                uniform = uniform && runSame[base + run] && (run == 0 || runFirst[base + run] == runFirst[base]);
                lower.runFloats[run] = uint32_t(floats);
                floats += std::popcount(lower.deep[run]) * kBrickFloats + std::popcount(lower.valued[run]) * kFloats;
            }
            lower.uniform = uniform;
            lower.value = runFirst[base];
            lower.floats = floats;
        });
    }

    // The voxel of upper-node slot i when it is uniform (false for a lower node that is not).
    bool uniformUpperSlot(const UpperSummary& upper, uint32_t i, Voxel& value) const {
        if (const int32_t l = upper.lowerAt[i]; l >= 0) {
            value = lowers_[size_t(l)].value;
            return lowers_[size_t(l)].uniform;
        }
        const Upper& node = *upper.node;
        value = node.isChildMaskOn(i) ? Voxel{} : tileVoxel(node.getTable()[i].getValue(), node.isValueMaskOn(i));
        return true;
    }

    // Pass 2, one upper node: its masks, whether it is uniform (every slot uniform and equal to slot 0) and the
    // words and floats of its subtree.
    void classifyUpperNode(UpperSummary& upper) const {
        bool uniform = true;
        Voxel first{};
        upper.words = Upper::NUM_VALUES;
        upper.floats = 0;
        for (uint32_t w = 0; w < Upper::NUM_VALUES; ++w) {
            Voxel value;
            const uint32_t bit = w % kRun, run = w / kRun;
            if (!uniformUpperSlot(upper, openvdbSlot<Upper::LOG2DIM>(w), value)) {
                upper.deep[run] |= uint64_t(1) << bit;
                const LowerSummary& lower = lowers_[size_t(upper.lowerAt[openvdbSlot<Upper::LOG2DIM>(w)])];
                upper.words += Lower::NUM_VALUES;
                upper.floats += lower.floats;
                uniform = false;
                continue;
            }
            if (!value.isZero()) {
                upper.valued[run] |= uint64_t(1) << bit;
                upper.floats += kFloats;
            }
            if (w == 0) first = value;
            else uniform = uniform && value == first;
        }
        upper.uniform = uniform;
        upper.value = first;
    }

    // Pass 4, one upper node that is not uniform: its child words and uniform values in slot order, and the
    // places of its lower nodes' subtrees after them.
    void writeUpperNode(UpperSummary& upper) {
        if (upper.uniform) return;
        uint32_t* block = words_ + upper.wordPos;
        uint64_t wordPos = upper.wordPos + Upper::NUM_VALUES, floatPos = upper.floatPos;
        for (uint32_t w = 0; w < Upper::NUM_VALUES; ++w) {
            const uint64_t bit = uint64_t(1) << (w % kRun);
            const uint32_t i = openvdbSlot<Upper::LOG2DIM>(w);
            if (upper.deep[w / kRun] & bit) {
                LowerSummary& lower = lowers_[size_t(upper.lowerAt[i])];
                lower.wordPos = wordPos;
                lower.floatPos = floatPos;
                block[w] = uint32_t(wordPos);
                wordPos += Lower::NUM_VALUES;
                floatPos += lower.floats;
            } else if (upper.valued[w / kRun] & bit) {
                Voxel value;
                uniformUpperSlot(upper, i, value);
                putVoxel(floatPos, value);
                block[w] = geometry::kVoxelUniformFlag | uint32_t(floatPos);
                floatPos += kFloats;
            } else {
                block[w] = geometry::kVoxelUniformFlag;
            }
        }
    }

    static void prefetchVoxels(const Leaf& leaf) {
        const char* voxels = reinterpret_cast<const char*>(leaf.buffer().data());
        for (size_t at = 0; at < sizeof(Value) * Leaf::NUM_VALUES; at += 64) __builtin_prefetch(voxels + at);
    }

    // Pass 5: the runs of the lower nodes that are not uniform, side by side.
    void writeLowerNodes() {
        std::vector<uint32_t> inner;
        for (size_t l = 0; l < lowers_.size(); ++l)
            if (!lowers_[l].uniform) inner.push_back(uint32_t(l));
        tbb::parallel_for(tbb::blocked_range<size_t>(0, inner.size() * kLowerRuns, 2),
                          [&](const tbb::blocked_range<size_t>& range) {
                              for (size_t r = range.begin(); r != range.end(); ++r)
                                  writeLowerRun(lowers_[inner[r / kLowerRuns]], uint32_t(r % kLowerRuns));
                          });
    }

    void writeLowerRun(const LowerSummary& lower, uint32_t run) {
        // The leaves of the run's bricks, fetched a few bricks ahead: first the node, then its voxels.
        constexpr uint32_t kNodeAhead = 4, kVoxelsAhead = 2;
        const Leaf* bricks[kRun];
        uint32_t brickCount = 0;
        for (uint64_t deep = lower.deep[run]; deep != 0; deep &= deep - 1) {
            const uint32_t w = run * kRun + uint32_t(std::countr_zero(deep));
            bricks[brickCount++] = lower.node->getTable()[openvdbSlot<Lower::LOG2DIM>(w)].getChild();
        }
        for (uint32_t k = 0; k < std::min(kNodeAhead, brickCount); ++k) __builtin_prefetch(bricks[k]);
        for (uint32_t k = 0; k < std::min(kVoxelsAhead, brickCount); ++k) prefetchVoxels(*bricks[k]);

        uint32_t* block = words_ + lower.wordPos;
        uint64_t floatPos = lower.floatPos + lower.runFloats[run];
        uint32_t brick = 0;
        for (uint32_t b = 0; b < kRun; ++b) {
            const uint32_t w = run * kRun + b;
            const uint64_t bit = uint64_t(1) << b;
            const uint32_t m = openvdbSlot<Lower::LOG2DIM>(w);
            if (lower.deep[run] & bit) {
                if (brick + kNodeAhead < brickCount) __builtin_prefetch(bricks[brick + kNodeAhead]);
                if (brick + kVoxelsAhead < brickCount) prefetchVoxels(*bricks[brick + kVoxelsAhead]);
                writeLeafBrick<C>(*bricks[brick++], copy_, floats_ + floatPos);
                block[w] = geometry::kVoxelBrickFlag | uint32_t(floatPos);
                floatPos += kBrickFloats;
            } else if (lower.valued[run] & bit) {
                // A uniform leaf holds its first voxel everywhere.
                const auto& entry = lower.node->getTable()[m];
                Voxel value;
                if (lower.node->isChildMaskOn(m)) {
                    const Leaf& leaf = *entry.getChild();
                    value = leaf.getValueMask().isOn(0) ? copy_(leaf.buffer().data()[0]) : Voxel{};
                } else {
                    value = tileVoxel(entry.getValue(), lower.node->isValueMaskOn(m));
                }
                putVoxel(floatPos, value);
                block[w] = geometry::kVoxelUniformFlag | uint32_t(floatPos);
                floatPos += kFloats;
            } else {
                block[w] = geometry::kVoxelUniformFlag;
            }
        }
    }

    const ChannelCopy<C> copy_;
    const uint32_t layoutWord_;
    std::vector<RootEntry> entries_;
    std::vector<UpperSummary> uppers_;
    std::vector<LowerSummary> lowers_;
    uint32_t* words_ = nullptr;
    float* floats_ = nullptr;
};

template <int C>
bool VdbImporter::convertTree(const typename ChannelGrid<C>::TreeType::RootNodeType& root,
                              RefPtr<ConstRefArray<int>>& nodes, RefPtr<ConstRefArray<float>>& leaves) const {
    const std::string problem = offsetsProblem(C);
    if (!problem.empty()) {
        logErrorFmt("volume '%s' is not converted into a voxel grid: %s", escapedForLog(volumeName_).c_str(),
                    problem.c_str());
        nodes = makeRef<ConstRefArray<int>>(nullptr, 0);
        leaves = makeRef<ConstRefArray<float>>(nullptr, 0);
        return false;
    }
    return TreeConversion<C>(offsets_, channelLayout_).run(root, nodes, leaves);
}

}  // namespace vdb
