// The outcome records of a hierarchy build and their numbering into the node and leaf arrays.
//
// Builders process their node tasks in any order and on any thread, each task writing only its own record.
// Once every task is done, numberRecords walks the records first in, first out from the root, exactly the
// order in which a single thread with a task queue would have appended nodes and leaves, so the arrays do
// not depend on the number of workers or on timing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <memory>
#include <vector>

#include <tbb/concurrent_vector.h>

#include "foundation/HugePages.h"

#include "geometry/Box.h"
#include "render/devicedata/BxhLayout.h"

namespace geometry::detail {

template <unsigned N, typename Item>
struct BuildRecord {
    enum State : int32_t { kAbandoned = 0, kInner = 1, kLeaf = 2 };

    int32_t state = kAbandoned;
    // Inner: the records of the two children and the side whose task was queued first.
    int32_t childRecord[2] = {-1, -1};
    int32_t firstQueued = 0;
    Box<N> childBox[2]{};
    // Leaf: its items, in leaf order.
    const Item* leafItems = nullptr;
    int32_t leafCount = 0;
    // Leaf: where its items' ids start in a list the builder gathered from leafItems (-1: none gathered).
    int32_t leafIdStart = -1;
};

// Cache-line aligned blocks, those of many megabytes advised for huge pages: the records of a large build
// take tens of megabytes, which would otherwise be faulted in 4 KB at a time by all workers at once.
template <typename T>
struct RecordAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlignment{64};

    RecordAllocator() = default;
    template <typename U>
    RecordAllocator(const RecordAllocator<U>&) {}

    T* allocate(size_t count) {
        void* block = ::operator new(count * sizeof(T), kAlignment);
        Veltra::adviseHugePages(block, count * sizeof(T));
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { ::operator delete(block, kAlignment); }
    template <typename U>
    bool operator==(const RecordAllocator<U>&) const {
        return true;
    }
};

template <unsigned N, typename Item>
using BuildRecords = tbb::concurrent_vector<BuildRecord<N, Item>, RecordAllocator<BuildRecord<N, Item>>>;

// Appends two records for the children of a node; returns the index of the first.
template <unsigned N, typename Item>
inline int32_t addChildRecords(BuildRecords<N, Item>& records) {
    auto first = records.grow_by(2);
    return static_cast<int32_t>(first - records.begin());
}

// Numbers the records from the root (record 0) into nodes; emitLeaf(record) appends a leaf's ids and returns
// the child reference that names it. False when some record was abandoned (a canceled build).
template <unsigned N, typename Item, typename EmitLeaf>
bool numberRecords(const BuildRecords<N, Item>& records, std::vector<devicedata::BxhNode<N>>& nodes,
                   EmitLeaf&& emitLeaf) {
    struct Pending {
        int32_t record;
        int32_t parentNode;
        int32_t side;
    };
    std::vector<Pending> queue;
    queue.reserve(records.size());
    queue.push_back({0, -1, 0});
    for (size_t head = 0; head < queue.size(); ++head) {
        const Pending pending = queue[head];
        const auto& record = records[pending.record];
        if (record.state == BuildRecord<N, Item>::kAbandoned) return false;
        if (record.state == BuildRecord<N, Item>::kInner) {
            const auto index = static_cast<int32_t>(nodes.size());
            if (pending.parentNode >= 0) nodes[pending.parentNode].setChild(pending.side, index);
            devicedata::BxhNode<N> node;
            node.childBounds[0] = record.childBox[0];
            node.childBounds[1] = record.childBox[1];
            nodes.push_back(node);
            const int32_t first = record.firstQueued;
            queue.push_back({record.childRecord[first], index, first});
            queue.push_back({record.childRecord[1 - first], index, 1 - first});
        } else {
            const int32_t reference = emitLeaf(record);
            if (pending.parentNode >= 0) nodes[pending.parentNode].child[pending.side] = reference;
        }
    }
    return true;
}

// A leaf laid out by numberRecordsLaidOut: its record and the first of its leafIds entries.
template <unsigned N, typename Item>
struct LeafSlot {
    const BuildRecord<N, Item>* record;
    int32_t start;
};

// Numbers the records as numberRecords does, but only lays the leaves out: leafLength(record) gives the
// number of leafIds entries a leaf takes (0: none, and its child reference is -1), entries counts them all
// and leaves lists every leaf that takes some, in leaf order, so that they can be filled in parallel.
//
// First in, first out from the root is level order, so the records are numbered one level at a time on the
// executor: chunks of a level count their inner nodes, leaves and entries, and the counts before a chunk
// give each of its records its node or leaf slot and the places of its children in the next level. The
// result is the one the queue gives, on any number of workers.
template <unsigned N, typename Item, typename LeafLength, typename Executor>
bool numberRecordsLaidOut(const BuildRecords<N, Item>& records, std::vector<devicedata::BxhNode<N>>& nodes,
                          size_t& entries, std::vector<LeafSlot<N, Item>>& leaves, const LeafLength& leafLength,
                          Executor& executor) {
    using Record = BuildRecord<N, Item>;
    struct Pending {
        int32_t record;
        int32_t parentNode;
        int32_t side;
    };
    struct Counts {
        int64_t inner = 0;
        int64_t leaves = 0;
        int64_t entries = 0;
        int64_t abandoned = 0;
        Counts operator+(const Counts& other) const {
            return {inner + other.inner, leaves + other.leaves, entries + other.entries, abandoned + other.abandoned};
        }
    };
    constexpr int kChunk = 2048;
    entries = 0;
    // Every record is queued once: the levels follow one another in one array.
    const auto queue = std::make_unique_for_overwrite<Pending[]>(records.size());
    queue[0] = {0, -1, 0};
    size_t levelBegin = 0;
    size_t levelEnd = 1;
    bool complete = true;
    std::vector<Counts> chunkCounts;
    // Each inner record has two children, and every record but the root is a child.
    nodes.resize(records.size() / 2);
    leaves.reserve(records.size() / 2 + 1);
    size_t nodeCount = 0;
    executor.runToCompletion([&] {
        while (levelBegin < levelEnd) {
            const auto levelCount = static_cast<int>(levelEnd - levelBegin);
            const Pending* level = queue.get() + levelBegin;
            const size_t nodeBase = nodeCount;
            const size_t leafBase = leaves.size();
            const size_t entryBase = entries;
            const size_t nextBase = levelEnd;
            const int chunkCount = (levelCount + kChunk - 1) / kChunk;
            const auto countChunk = [&](int chunk) {
                Counts counts;
                const int end = std::min(levelCount, (chunk + 1) * kChunk);
                for (int i = chunk * kChunk; i < end; ++i) {
                    const Record& record = records[static_cast<size_t>(level[i].record)];
                    if (record.state == Record::kInner) {
                        ++counts.inner;
                    } else if (record.state == Record::kLeaf) {
                        const size_t length = leafLength(record);
                        counts.leaves += length != 0 ? 1 : 0;
                        counts.entries += static_cast<int64_t>(length);
                    } else {
                        ++counts.abandoned;
                    }
                }
                return counts;
            };
            // Each chunk's counts, then the counts before it.
            chunkCounts.assign(static_cast<size_t>(chunkCount) + 1, Counts{});
            executor.forChunks(chunkCount, [&](int chunk) { chunkCounts[static_cast<size_t>(chunk) + 1] = countChunk(chunk); });
            for (int chunk = 0; chunk < chunkCount; ++chunk)
                chunkCounts[static_cast<size_t>(chunk) + 1] =
                    chunkCounts[static_cast<size_t>(chunk)] + chunkCounts[static_cast<size_t>(chunk) + 1];
            const Counts total = chunkCounts.back();
            if (total.abandoned != 0) {
                complete = false;
                return;
            }
            leaves.resize(leafBase + static_cast<size_t>(total.leaves));
            executor.forChunks(chunkCount, [&](int chunk) {
                const Counts& before = chunkCounts[static_cast<size_t>(chunk)];
                auto node = static_cast<int32_t>(nodeBase + static_cast<size_t>(before.inner));
                size_t leaf = leafBase + static_cast<size_t>(before.leaves);
                size_t entry = entryBase + static_cast<size_t>(before.entries);
                Pending* next = queue.get() + nextBase + 2 * static_cast<size_t>(before.inner);
                const int end = std::min(levelCount, (chunk + 1) * kChunk);
                for (int i = chunk * kChunk; i < end; ++i) {
                    const Pending pending = level[i];
                    const Record& record = records[static_cast<size_t>(pending.record)];
                    int32_t reference = -1;
                    if (record.state == Record::kInner) {
                        devicedata::BxhNode<N>& out = nodes[static_cast<size_t>(node)];
                        out.childBounds[0] = record.childBox[0];
                        out.childBounds[1] = record.childBox[1];
                        const int32_t first = record.firstQueued;
                        *next++ = {record.childRecord[first], node, first};
                        *next++ = {record.childRecord[1 - first], node, 1 - first};
                        if (pending.parentNode >= 0)
                            nodes[static_cast<size_t>(pending.parentNode)].setChild(pending.side, node);
                        ++node;
                        continue;
                    }
                    const size_t length = leafLength(record);
                    if (length != 0) {
                        leaves[leaf++] = {&record, static_cast<int32_t>(entry)};
                        reference = ~static_cast<int32_t>(entry);
                        entry += length;
                    }
                    if (pending.parentNode >= 0) nodes[static_cast<size_t>(pending.parentNode)].child[pending.side] = reference;
                }
            });
            entries = entryBase + static_cast<size_t>(total.entries);
            nodeCount += static_cast<size_t>(total.inner);
            levelBegin = levelEnd;
            levelEnd = nextBase + 2 * static_cast<size_t>(total.inner);
        }
    });
    return complete;
}

}  // namespace geometry::detail
