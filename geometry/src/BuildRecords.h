// The outcome records of a hierarchy build and their numbering into the node and leaf arrays.
//
// Builders process their node tasks in any order and on any thread, each task writing only its own record.
// Once every task is done, numberRecords walks the records first in, first out from the root, exactly the
// order in which a single thread with a task queue would have appended nodes and leaves, so the arrays do
// not depend on the number of workers or on timing.
#pragma once

#include <cstdint>
#include <vector>

#include <tbb/concurrent_vector.h>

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
};

template <unsigned N, typename Item>
using BuildRecords = tbb::concurrent_vector<BuildRecord<N, Item>>;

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
template <unsigned N, typename Item, typename LeafLength>
bool numberRecordsLaidOut(const BuildRecords<N, Item>& records, std::vector<devicedata::BxhNode<N>>& nodes,
                          size_t& entries, std::vector<LeafSlot<N, Item>>& leaves, LeafLength&& leafLength) {
    entries = 0;
    return numberRecords<N, Item>(records, nodes, [&](const BuildRecord<N, Item>& record) {
        const size_t length = leafLength(record);
        if (length == 0) return int32_t{-1};
        const auto start = static_cast<int32_t>(entries);
        leaves.push_back({&record, start});
        entries += length;
        return ~start;
    });
}

}  // namespace geometry::detail
