// Deriving the eight-way layout from the two-way hierarchy by the surface area heuristic, as in Ylitie, Karras
// and Laine, "Efficient Incoherent Ray Traversal on GPUs Through Compressed Wide BVHs" (2017):
// 1. costs, bottom-up: every two-way node learns the least cost of covering its subtree with at most 1 .. 8
//    eight-way children: itself as one eight-way node, as one leaf merged from the static triangles below it
//    (up to eight), or opened into covers of its two children; on all cores when the hierarchy is a tree (each
//    node the child of one node at most), so that its subtrees are apart, each node then keeping what its
//    children are for the later steps;
// 2. places, top-down and in order: the choices become eight-way nodes, packet runs and instances, each given
//    its index (nodes breadth first, so siblings lie side by side); for a tree, level by level on all cores,
//    each level's indices handed out in order from what its nodes need;
// 3. contents, on all cores: the nodes and the packets are written (a tree's nodes in step 2, each as soon as its
//    children have their indices).
// Every choice depends only on the tables, so the layout is the same on every run and thread count.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "LargeArray.h"
#include "WideLayout.h"
#include "render/devicedata/BxhLayout.h"
#include "render/devicedata/GeometryLayout.h"

namespace traversal {
namespace {

using namespace wide;

constexpr uint32_t kUnassigned = 0xFFFFFFFFu;
constexpr uint32_t kLeafEndId = 0xFFFFFFFFu;
constexpr float kInfinite = 3.0e38f;
// Static triangles a leaf merged from several may hold (two packets), and a leaf of the two-way hierarchy that
// becomes packets; kNotPackets stands for a leaf of other kinds (or more).
constexpr uint16_t kMaxMergedTriangles = 8;
constexpr uint16_t kMaxPacketLeafTriangles = 256;
constexpr uint16_t kNotPackets = kMaxPacketLeafTriangles + 1;
// Costs per unit of surface area of one eight-way node's box test, one pass over up to eight triangles of a
// leaf, one primitive tested alone and one instance entry.
constexpr float kNodeCost = 1.0f;
constexpr float kPacketCost = 1.5f;
constexpr float kPrimitiveCost = 1.0f;
constexpr float kInstanceCost = 4.0f;

float halfArea(const devicedata::BxhBox<3>& b) {
    const float x = b.max[0] - b.min[0], y = b.max[1] - b.min[1], z = b.max[2] - b.min[2];
    if (!(x >= 0.0f && y >= 0.0f && z >= 0.0f)) return 0.0f;
    return x * y + y * z + z * x;
}

// A box that is empty along some axis: no ray enters it.
bool emptyBox(const devicedata::BxhBox<3>& b) {
    return b.min[0] > b.max[0] || b.min[1] > b.max[1] || b.min[2] > b.max[2];
}

// The walk tests a leaf's packets two at a time (eight triangles in one AVX2 pass): a leaf costs by its passes.
float passesFor(uint32_t triangles) { return float((triangles + 7) / 8); }

// One child of a two-way node that holds something.
struct Item {
    enum Kind : uint8_t { inner, packets, idList, instance } kind;
    uint8_t slot;        // which child of its parent
    uint16_t triangles;  // leaves: static triangles, or kNotPackets
    int32_t reference;   // the two-way reference
    uint32_t node;       // inner and instance items: the node index
    uint32_t parent;
    const devicedata::BxhBox<3>* box;
    float cost;  // leaves and instances: their cost as one child
};

struct Items {
    Item item[2];
    int count = 0;
};

// What the cost pass learns of an inner two-way node.
struct NodeCosts {
    float cost[kWidth];     // least cost with at most 1 .. 8 children
    uint8_t split[kWidth];  // opened with at most j + 1 children: the first child's share minus one
    uint8_t opened;         // bit j: the cover with at most j + 1 children opens the node
    uint8_t flags;          // kDone, kAsLeaf, kEmpty, and per child slot its kind as an item (kChildKindShift)
    uint16_t triangles;  // static triangles below it (above kMaxMergedTriangles: too many, or other kinds)
};
constexpr uint8_t kDone = 1, kAsLeaf = 2, kEmpty = 4;
// Child slot i's kind as an item, from bit kChildKindShift + 2i: 0 when the slot holds nothing, else the kind
// plus one (inner, packets or id list; a tree has no instances). The passes after the costs read the node's
// items from it instead of scanning its leaves' ids again.
constexpr int kChildKindShift = 3;

struct PacketRun {
    uint32_t idStart;  // in the merged ids
    uint32_t count;
    uint32_t firstPacket;
};

class WideBuilder {
public:
    WideBuilder(const SceneTables& tables, const SceneTableSizes& sizes, WideHierarchy& out)
        : tables_(tables), sizes_(sizes), out_(out) {}

    bool run() {
        const size_t n = sizes_.nodes;
        if (n == 0 || n > kMaxChildIndex) return false;
        costs_.allocate(n);
        referenceOf_.allocate(n);
        leafRunOf_.allocate(2 * n);
        tbb::parallel_for(tbb::blocked_range<size_t>(0, n, 16384), [&](const tbb::blocked_range<size_t>& range) {
            std::memset(costs_.data() + range.begin(), 0, range.size() * sizeof(NodeCosts));
            std::fill_n(referenceOf_.data() + range.begin(), range.size(), kUnassigned);
            std::fill_n(leafRunOf_.data() + 2 * range.begin(), 2 * range.size(), kUnassigned);
        });
        if (tables_.instanceMatrices) {
            instanceOf_.allocate(n);
            std::fill_n(instanceOf_.data(), n, kUnassigned);
        }
        // Room for the worst case, so that no table is copied while it grows.
        places_.reserve(n / 2 + 1);
        runs_.reserve(n + 1);
        mergedIds_.reserve(sizes_.ids);
        const bool topLevel = tables_.instanceMatrices != nullptr;
        if (topLevel && instanceRoot(0)) {
            if (!instanceFor(0, out_.root)) return false;
        } else {
            const bool tree = !topLevel && isTree();
            const bool evaluated = tree ? evaluateInParallel(0, 0) : evaluate(0, topLevel);
            if (!evaluated) return false;
            evaluatedTree_ = tree;
            if (!referenceFor(0, topLevel, out_.root)) return false;
            if (tree) {
                // The nodes are written as their children are placed.
                if (!placeTreeInParallel()) return false;
                fillPackets();
                return true;
            }
        }
        std::vector<Item> slots;
        for (size_t w = 0; w < places_.size(); ++w) {
            if (!coverOfNode(places_[w].binary, places_[w].topLevel, slots)) return false;
            for (const Item& slot : slots) {
                uint32_t reference;
                if (!assign(slot, places_[w].topLevel, reference)) return false;
                // An empty box (the unused second child of a one-leaf hierarchy) is never entered, so its
                // planes do not widen the margin of every box test.
                const devicedata::BxhBox<3> box = slotBox(slot);
                if (emptyBox(box)) continue;
                for (int a = 0; a < 3; ++a)
                    out_.extent[a] = std::max({out_.extent[a], std::fabs(box.min[a]), std::fabs(box.max[a])});
            }
        }
        fillNodes();
        fillPackets();
        return true;
    }

private:
    bool instanceRoot(uint32_t binary) const {
        return tables_.instanceMatrices && tables_.nodes[binary].instanceOffset >= 0;
    }

    // --- Costs ---

    // Whether the record a primitive reference names lies inside "tri_primitive_tex" (kinds the walk skips
    // read nothing).
    bool recordInside(uint32_t id) const {
        const size_t index = id >> devicedata::kPrimitiveKindBits, size = sizes_.primitiveFloat4s;
        switch (id & 7u) {
            case devicedata::kStaticTriangle:
            case devicedata::kSphere:
                return index + 3 <= size;
            case devicedata::kMovingTriangle:
                return index >= 2 && index + 3 <= size;
            case devicedata::kDisplacedTriangle:
                return index + 17 <= size;
            case devicedata::kHairSegment: {
                if (index + 6 > size) return false;
                uint32_t material;
                std::memcpy(&material, tables_.primitives + 4 * index + 22, sizeof material);
                return !(material & devicedata::kHairMovingBit) || index >= 4;
            }
            default:
                return true;
        }
    }

    // The leaf's static triangles (kNotPackets when it holds other kinds or too many) and its length; false
    // when it has no end inside the id list or names a record outside its table.
    bool leafTriangles(uint32_t start, uint16_t& triangles, uint32_t& count) const {
        uint32_t found = 0;
        bool plain = true;
        count = 0;
        for (uint32_t i = start; i < sizes_.ids; ++i) {
            const uint32_t id = tables_.ids[i];
            if (id == kLeafEndId) {
                triangles = plain && found <= kMaxPacketLeafTriangles ? uint16_t(found) : kNotPackets;
                return true;
            }
            if (!recordInside(id)) return false;
            ++count;
            if ((id & 7u) != devicedata::kStaticTriangle) plain = false;
            ++found;
        }
        return false;
    }

    // The node's children that hold something; false for a reference outside the arrays. Below the top
    // level (inside an instance's hierarchy, or without instances) no node is an instance root.
    bool itemsOf(uint32_t binary, bool topLevel, Items& items) const {
        const devicedata::BxhNode3& node = tables_.nodes[binary];
        items.count = 0;
        if (evaluatedTree_) {
            // A tree's node whose items the costs pass checked and kept (their costs are not needed again).
            const unsigned kinds = costs_[binary].flags >> kChildKindShift;
            for (int i = 0; i < 2; ++i) {
                const unsigned kind = kinds >> (2 * i) & 3u;
                if (kind == 0) continue;
                const int32_t reference = node.child[i];
                const uint32_t below = reference < 0 ? 0 : uint32_t(reference / devicedata::BxhNode3::kNodeUnits);
                items.item[items.count++] = {Item::Kind(kind - 1), uint8_t(i), 0, reference, below, binary,
                                             &node.childBounds[i], 0.0f};
            }
            return true;
        }
        for (int i = 0; i < 2; ++i) {
            const int32_t reference = node.child[i];
            if (reference == devicedata::kDefaultChildReference) continue;
            Item item{Item::inner, uint8_t(i), 0, reference, 0, binary, &node.childBounds[i], 0.0f};
            if (reference < 0) {
                const uint32_t start = uint32_t(~reference);
                if (start >= sizes_.ids) return false;
                if (tables_.ids[start] == kLeafEndId) continue;
                uint32_t count;
                if (!leafTriangles(start, item.triangles, count)) return false;
                const float area = halfArea(*item.box);
                if (item.triangles == kNotPackets) {
                    item.kind = Item::idList;
                    item.cost = area * kPrimitiveCost * float(count);
                } else {
                    item.kind = Item::packets;
                    item.cost = area * kPacketCost * passesFor(item.triangles);
                }
            } else {
                item.node = uint32_t(reference / devicedata::BxhNode3::kNodeUnits);
                if (item.node >= sizes_.nodes) return false;
                if (topLevel && instanceRoot(item.node)) {
                    item.kind = Item::instance;
                    item.triangles = kNotPackets;
                    item.cost = halfArea(*item.box) * kInstanceCost;
                }
            }
            items.item[items.count++] = item;
        }
        return true;
    }

    bool empty(const Item& item) const { return item.kind == Item::inner && (costs_[item.node].flags & kEmpty); }

    uint16_t itemTriangles(const Item& item) const {
        return item.kind == Item::inner ? costs_[item.node].triangles : item.triangles;
    }

    // The least cost of covering the item with at most j + 1 children.
    float itemCost(const Item& item, int j) const {
        if (item.kind != Item::inner) return item.cost;
        return empty(item) ? 0.0f : costs_[item.node].cost[j];
    }

    // Fills the costs of the node and of every inner node below it, children first.
    bool evaluate(uint32_t root, bool topLevel) {
        struct Visit {
            uint32_t binary;
            bool expanded;
            Items items;
        };
        std::vector<Visit> stack;
        stack.push_back({root, false, {}});
        while (!stack.empty()) {
            Visit& visit = stack.back();
            if (costs_[visit.binary].flags & kDone) {
                stack.pop_back();
                continue;
            }
            if (!visit.expanded) {
                visit.expanded = true;
                if (!itemsOf(visit.binary, topLevel, visit.items)) return false;
                const Items items = visit.items;
                const size_t at = stack.size();
                for (int i = 0; i < items.count; ++i)
                    if (items.item[i].kind == Item::inner && !(costs_[items.item[i].node].flags & kDone)) {
                        // More waiting nodes than there are nodes: a cycle.
                        if (stack.size() > sizes_.nodes) return false;
                        stack.push_back({items.item[i].node, false, {}});
                    }
                if (stack.size() != at) continue;
            }
            decide(stack.back().binary, stack.back().items);
            stack.pop_back();
        }
        return true;
    }

    // Whether every node is the child of one node at most and the root of none (checked on all cores): then
    // the nodes below the root form a tree, whose subtrees share no node.
    bool isTree() {
        const size_t n = sizes_.nodes;
        LargeArray<uint8_t> claimed(n);
        std::memset(claimed.data(), 0, n);
        std::atomic<bool> tree{true};
        tbb::parallel_for(tbb::blocked_range<size_t>(0, n, 4096), [&](const tbb::blocked_range<size_t>& range) {
            for (size_t i = range.begin(); i != range.end(); ++i)
                for (const int32_t reference : tables_.nodes[i].child) {
                    if (reference < 0) continue;
                    const size_t child = size_t(reference / devicedata::BxhNode3::kNodeUnits);
                    if (child == 0 || child >= n ||
                        std::atomic_ref<uint8_t>(claimed[child]).exchange(1, std::memory_order_relaxed) != 0) {
                        tree.store(false, std::memory_order_relaxed);
                        return;
                    }
                }
        });
        return tree.load();
    }

    // The costs of a tree's node and of every node below it: the subtrees near the root on their own cores,
    // each deeper one by the walk of evaluate. The result is the same as evaluate's.
    bool evaluateInParallel(uint32_t binary, int depth) {
        constexpr int kParallelDepth = 12;  // up to 4096 subtrees
        if (depth >= kParallelDepth) return evaluate(binary, false);
        Items items;
        if (!itemsOf(binary, false, items)) return false;
        bool ok[2] = {true, true};
        const auto child = [&](int i) {
            if (items.item[i].kind == Item::inner) ok[i] = evaluateInParallel(items.item[i].node, depth + 1);
        };
        if (items.count == 2 && items.item[0].kind == Item::inner && items.item[1].kind == Item::inner)
            tbb::parallel_invoke([&] { child(0); }, [&] { child(1); });
        else
            for (int i = 0; i < items.count; ++i) child(i);
        if (!ok[0] || !ok[1]) return false;
        decide(binary, items);
        return true;
    }

    void decide(uint32_t binary, const Items& items) {
        NodeCosts& c = costs_[binary];
        devicedata::BxhBox<3> bounds = devicedata::BxhBox<3>::empty();
        uint32_t triangles = 0;
        bool isEmpty = true;
        for (int i = 0; i < items.count; ++i) {
            const Item& item = items.item[i];
            for (int a = 0; a < 3; ++a) {
                bounds.min[a] = std::min(bounds.min[a], item.box->min[a]);
                bounds.max[a] = std::max(bounds.max[a], item.box->max[a]);
            }
            triangles += itemTriangles(item);
            if (!empty(item)) isEmpty = false;
        }
        c.triangles = uint16_t(std::min<uint32_t>(triangles, kNotPackets));
        const float area = halfArea(bounds);
        // The children's costs with at most 1 .. 8 children each, looked up once.
        float first[kWidth], second[kWidth];
        for (int j = 0; j < kWidth; ++j) {
            first[j] = items.count > 0 ? itemCost(items.item[0], j) : 0.0f;
            second[j] = items.count > 1 ? itemCost(items.item[1], j) : 0.0f;
        }
        float opened[kWidth];
        for (int j = 0; j < kWidth; ++j) {
            c.split[j] = 0;
            if (items.count < 2) {
                opened[j] = first[j];
                continue;
            }
            opened[j] = kInfinite;
            for (int k = 0; k < j; ++k) {
                const float sum = first[k] + second[j - 1 - k];
                if (sum < opened[j]) {
                    opened[j] = sum;
                    c.split[j] = uint8_t(k);
                }
            }
        }
        const float asNode = area * kNodeCost + opened[kWidth - 1];
        const float asLeaf =
            !isEmpty && c.triangles <= kMaxMergedTriangles ? area * kPacketCost * passesFor(c.triangles) : kInfinite;
        const float single = std::min(asLeaf, asNode);
        c.opened = 0;
        for (int j = 0; j < kWidth; ++j) {
            c.cost[j] = single;
            if (j > 0 && opened[j] < single) {
                c.cost[j] = opened[j];
                c.opened |= uint8_t(1u << j);
            }
        }
        unsigned kinds = 0;
        for (int i = 0; i < items.count; ++i)
            if (items.item[i].kind != Item::instance)
                kinds |= (unsigned(items.item[i].kind) + 1u) << (2 * items.item[i].slot);
        c.flags = uint8_t(kDone | (asLeaf <= asNode ? kAsLeaf : 0) | (isEmpty ? kEmpty : 0) | kinds << kChildKindShift);
    }

    // --- Covers ---

    // The children of the item in its cover with at most j + 1 children.
    bool cover(const Item& item, int j, bool topLevel, std::vector<Item>& out) const {
        if (item.kind == Item::inner) {
            const NodeCosts& c = costs_[item.node];
            if (c.flags & kEmpty) return true;
            if (c.opened >> j & 1) {
                Items items;
                if (!itemsOf(item.node, topLevel, items)) return false;
                return coverOfItems(items, c, j, topLevel, out);
            }
        }
        out.push_back(item);
        return true;
    }

    bool coverOfItems(const Items& items, const NodeCosts& c, int j, bool topLevel, std::vector<Item>& out) const {
        if (items.count == 1) return cover(items.item[0], j, topLevel, out);
        if (items.count == 2)
            return cover(items.item[0], c.split[j], topLevel, out) &&
                   cover(items.item[1], j - 1 - c.split[j], topLevel, out);
        return true;
    }

    // The children of the eight-way node that stands for the two-way node.
    bool coverOfNode(uint32_t binary, bool topLevel, std::vector<Item>& out) const {
        out.clear();
        Items items;
        return itemsOf(binary, topLevel, items) && coverOfItems(items, costs_[binary], kWidth - 1, topLevel, out) &&
               out.size() <= size_t(kWidth);
    }

    // --- Places of a tree, level by level ---

    // How many new nodes, packet runs, merged ids and packets the children of one eight-way node of a level take
    // (the children themselves are found again when they are placed, which holds less memory than keeping them).
    struct LevelPlace {
        uint32_t places, runs, ids, packets;
    };

    // The two-way reference a slot's new packet run gathers its ids below, or kDefaultChildReference when the
    // slot needs none (an inner node, an id list, an empty node).
    static int32_t runSource(const Item& item, const NodeCosts* costs) {
        if (item.kind == Item::packets) return item.reference;
        if (item.kind == Item::inner && !(costs[item.node].flags & kEmpty) && (costs[item.node].flags & kAsLeaf))
            return int32_t(item.node) * devicedata::BxhNode3::kNodeUnits;
        return devicedata::kDefaultChildReference;
    }

    static bool newPlace(const Item& item, const NodeCosts* costs) {
        return item.kind == Item::inner && !(costs[item.node].flags & (kEmpty | kAsLeaf));
    }

    // How many two-way nodes the costs keep as eight-way nodes if chosen: evaluated, and neither a merged leaf
    // nor empty.
    size_t keptAsNodes() const {
        return tbb::parallel_reduce(
            tbb::blocked_range<size_t>(0, sizes_.nodes, 16384), size_t(0),
            [&](const tbb::blocked_range<size_t>& range, size_t count) {
                for (size_t i = range.begin(); i != range.end(); ++i)
                    count += (costs_[i].flags & (kDone | kAsLeaf | kEmpty)) == kDone;
                return count;
            },
            std::plus<>());
    }

    // The places pass of a tree (every node in one cover only, so each slot is new): the same nodes, runs and
    // ids, in the same order, as the pass of run.
    bool placeTreeInParallel() {
        // A level's nodes are written once their slots have references, so the array is made before the count
        // is known: every place is a two-way node of its own that the costs kept as a node (neither a merged
        // leaf nor empty). Pages past the nodes written are never touched.
        if (!places_.empty()) out_.nodes.allocate(keptAsNodes());
        std::vector<LevelPlace> level;
        std::atomic<bool> ok{true};
        for (size_t begin = 0; begin < places_.size();) {
            const size_t end = places_.size();
            level.resize(end - begin);
            // What each node needs, and the extent of its boxes.
            const float extent[3] = {out_.extent[0], out_.extent[1], out_.extent[2]};
            struct Extent {
                float e[3];
            };
            const Extent levelExtent = tbb::parallel_reduce(
                tbb::blocked_range<size_t>(begin, end, 64), Extent{{extent[0], extent[1], extent[2]}},
                [&](const tbb::blocked_range<size_t>& range, Extent e) {
                    std::vector<Item> slots;
                    std::vector<uint32_t> ids;
                    for (size_t w = range.begin(); w != range.end(); ++w) {
                        LevelPlace& place = level[w - begin];
                        place = {0, 0, 0, 0};
                        if (!coverOfNode(places_[w].binary, false, slots)) {
                            ok.store(false, std::memory_order_relaxed);
                            return e;
                        }
                        for (const Item& slot : slots) {
                            if (newPlace(slot, costs_.data())) ++place.places;
                            const int32_t source = runSource(slot, costs_.data());
                            if (source != devicedata::kDefaultChildReference) {
                                ids.clear();
                                if (!gatherIds(source, false, ids, 0) || ids.empty()) {
                                    ok.store(false, std::memory_order_relaxed);
                                    return e;
                                }
                                ++place.runs;
                                place.ids += uint32_t(ids.size());
                                place.packets += uint32_t((ids.size() + 3) / 4);
                            }
                            if (slot.kind == Item::idList && uint32_t(~slot.reference) > kMaxChildIndex)
                                ok.store(false, std::memory_order_relaxed);
                            const devicedata::BxhBox<3> box = slotBox(slot);
                            if (emptyBox(box)) continue;
                            for (int a = 0; a < 3; ++a)
                                e.e[a] = std::max({e.e[a], std::fabs(box.min[a]), std::fabs(box.max[a])});
                        }
                    }
                    return e;
                },
                [](Extent a, const Extent& b) {
                    for (int i = 0; i < 3; ++i) a.e[i] = std::max(a.e[i], b.e[i]);
                    return a;
                });
            if (!ok.load()) return false;
            for (int a = 0; a < 3; ++a) out_.extent[a] = levelExtent.e[a];
            // Each node's first new node, run, id and packet, in order.
            struct Offsets {
                uint64_t places, runs, ids, packets;
            };
            std::vector<Offsets> offsets(level.size());
            Offsets next{places_.size(), runs_.size(), mergedIds_.size(), packetCount_};
            for (size_t i = 0; i < level.size(); ++i) {
                offsets[i] = next;
                next.places += level[i].places, next.runs += level[i].runs;
                next.ids += level[i].ids, next.packets += level[i].packets;
            }
            if (next.places > kMaxChildIndex || next.places > out_.nodes.size() || next.packets > kMaxChildIndex ||
                next.ids > UINT32_MAX)
                return false;
            places_.resize(size_t(next.places));
            runs_.resize(size_t(next.runs));
            mergedIds_.resize(size_t(next.ids));
            packetCount_ = uint32_t(next.packets);
            // The references, runs and ids at their places.
            tbb::parallel_for(tbb::blocked_range<size_t>(0, level.size(), 64), [&](const tbb::blocked_range<size_t>& range) {
                std::vector<Item> slots;
                std::vector<uint32_t> ids;
                for (size_t i = range.begin(); i != range.end(); ++i) {
                    Offsets at = offsets[i];
                    coverOfNode(places_[begin + i].binary, false, slots);  // it held the first time
                    for (const Item& slot : slots) {
                        if (newPlace(slot, costs_.data())) {
                            places_[size_t(at.places)] = {slot.node, false};
                            referenceOf_[slot.node] = childReference(uint32_t(at.places), kInnerChild);
                            ++at.places;
                            continue;
                        }
                        if (slot.kind == Item::inner && (costs_[slot.node].flags & kEmpty)) {
                            referenceOf_[slot.node] = childReference(0, kEmptyChild);
                            continue;
                        }
                        const int32_t source = runSource(slot, costs_.data());
                        if (source == devicedata::kDefaultChildReference) continue;  // an id list
                        ids.clear();
                        gatherIds(source, false, ids, 0);
                        std::copy(ids.begin(), ids.end(), mergedIds_.begin() + std::ptrdiff_t(at.ids));
                        const uint32_t count = uint32_t(ids.size()), packets = (count + 3) / 4;
                        runs_[size_t(at.runs)] = {uint32_t(at.ids), count, uint32_t(at.packets)};
                        const ChildKind kind =
                            packets == 1 ? kOnePacketChild : packets == 2 ? kTwoPacketsChild : kPacketChild;
                        const uint32_t reference = childReference(uint32_t(at.packets), kind);
                        if (slot.kind == Item::packets)
                            leafRunOf_[2 * size_t(slot.parent) + slot.slot] = reference;
                        else
                            referenceOf_[slot.node] = reference;
                        ++at.runs, at.ids += count, at.packets += packets;
                    }
                    writeNode(out_.nodes[begin + i], slots);
                }
            });
            begin = end;
        }
        out_.nodes.shrink(places_.size());
        return true;
    }

    // --- Instance boxes ---

    // The box a slot gets: its two-way box, for an instance narrowed to its hierarchy's box under the instance's
    // transform samples (the top level may give a small instance the box of the whole scene).
    devicedata::BxhBox<3> slotBox(const Item& item) const {
        devicedata::BxhBox<3> box = *item.box;
        devicedata::BxhBox<3> placed;
        if (item.kind != Item::instance || !instanceWorldBox(item.node, placed)) return box;
        devicedata::BxhBox<3> narrowed;
        for (int a = 0; a < 3; ++a) {
            narrowed.min[a] = std::max(box.min[a], placed.min[a]);
            narrowed.max[a] = std::min(box.max[a], placed.max[a]);
            if (!(narrowed.min[a] <= narrowed.max[a])) return box;  // apart: keep what the tables say
        }
        return narrowed;
    }

    // Where the instance rooted at two-way node `root` lies in world space: the corners of its hierarchy's box
    // under every transform sample of its block (motion blends the samples' matrices, which keeps each point
    // between its images at the samples), widened by far more than the rounding of the walk's transform.
    // False when the block lies outside "instance_mats" or holds values that are not finite.
    bool instanceWorldBox(uint32_t root, devicedata::BxhBox<3>& out) const {
        const devicedata::BxhNode3& node = tables_.nodes[root];
        if (!tables_.instanceMatrices || node.instanceOffset < 0) return false;
        const size_t floats = 4 * sizes_.instanceFloat4s, start = 4 * size_t(node.instanceOffset);
        if (start + 4 * devicedata::kInstanceHeaderFloat4 > floats) return false;
        const float* block = tables_.instanceMatrices + start;
        uint16_t lastSample;
        std::memcpy(&lastSample, block + 2, sizeof lastSample);
        const size_t samples = size_t(lastSample) + 1;
        if (start + 4 * (devicedata::kInstanceHeaderFloat4 + devicedata::kInstanceSampleFloat4 * samples) > floats)
            return false;
        devicedata::BxhBox<3> object = devicedata::BxhBox<3>::empty();
        bool any = false;
        for (int i = 0; i < 2; ++i) {
            const devicedata::BxhBox<3>& b = node.childBounds[i];
            if (node.child[i] == devicedata::kDefaultChildReference || emptyBox(b)) continue;
            for (int a = 0; a < 3; ++a) {
                if (!std::isfinite(b.min[a]) || !std::isfinite(b.max[a])) return false;
                object.min[a] = std::min(object.min[a], b.min[a]);
                object.max[a] = std::max(object.max[a], b.max[a]);
            }
            any = true;
        }
        if (!any) return false;
        out = devicedata::BxhBox<3>::empty();
        for (size_t s = 0; s < samples; ++s) {
            // The sample's object-to-world matrix, 3 rows of 4, after its negated translation and inverse.
            const float* m = block + 4 * (devicedata::kInstanceHeaderFloat4 + devicedata::kInstanceSampleFloat4 * s) + 12;
            for (int r = 0; r < 3; ++r) {
                const float* row = m + 4 * r;
                float lo = 0.0f, hi = 0.0f, magnitude = std::fabs(row[3]);
                for (int c = 0; c < 3; ++c) {
                    const float p = row[c] * object.min[c], q = row[c] * object.max[c];
                    lo += std::min(p, q), hi += std::max(p, q);
                    magnitude += std::max(std::fabs(p), std::fabs(q));
                }
                const float pad = magnitude * 0x1p-16f;
                lo = lo + row[3] - pad, hi = hi + row[3] + pad;
                if (!std::isfinite(lo) || !std::isfinite(hi)) return false;
                out.min[r] = std::min(out.min[r], lo);
                out.max[r] = std::max(out.max[r], hi);
            }
        }
        return true;
    }

    // Whether the block at float4 position offset holds one transform sample and it is the identity: no
    // translation, unit inverse and unit matrix.
    bool identityInstance(int32_t offset) const {
        const size_t floats = 4 * sizes_.instanceFloat4s, start = 4 * size_t(offset);
        if (offset < 0 || start + 4 * (devicedata::kInstanceHeaderFloat4 + devicedata::kInstanceSampleFloat4) > floats)
            return false;
        const float* block = tables_.instanceMatrices + start;
        uint16_t lastSample;
        std::memcpy(&lastSample, block + 2, sizeof lastSample);
        if (lastSample != 0) return false;
        const float* sample = block + 4 * devicedata::kInstanceHeaderFloat4;
        for (int i = 0; i < 3; ++i)
            if (sample[i] != 0.0f) return false;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const float unit = r == c ? 1.0f : 0.0f;
                if (sample[3 + 3 * r + c] != unit || sample[12 + 4 * r + c] != unit) return false;
            }
        return sample[15] == 0.0f && sample[19] == 0.0f && sample[23] == 0.0f;
    }

    // --- Places ---

    // The reference of an inner node as one child (made when new).
    bool referenceFor(uint32_t binary, bool topLevel, uint32_t& reference) {
        uint32_t& known = referenceOf_[binary];
        if (known == kUnassigned) {
            const NodeCosts& c = costs_[binary];
            if (c.flags & kEmpty) {
                known = childReference(0, kEmptyChild);
            } else if (c.flags & kAsLeaf) {
                if (!packetRun(int32_t(binary) * devicedata::BxhNode3::kNodeUnits, topLevel, known)) return false;
            } else {
                if (places_.size() >= kMaxChildIndex) return false;
                known = childReference(uint32_t(places_.size()), kInnerChild);
                places_.push_back({binary, topLevel});
            }
        }
        reference = known;
        return true;
    }

    bool instanceFor(uint32_t binary, uint32_t& reference) {
        if (instanceOf_[binary] == kUnassigned) {
            if (out_.instances.size() >= kMaxChildIndex) return false;
            uint32_t root;
            if (!evaluate(binary, false) || !referenceFor(binary, false, root)) return false;
            instanceOf_[binary] = uint32_t(out_.instances.size());
            const int32_t offset = tables_.nodes[binary].instanceOffset;
            out_.instances.push_back({root, offset, identityInstance(offset)});
        }
        reference = childReference(instanceOf_[binary], kInstanceChild);
        return true;
    }

    bool assign(const Item& item, bool topLevel, uint32_t& reference) {
        switch (item.kind) {
            case Item::inner:
                return referenceFor(item.node, topLevel, reference);
            case Item::packets: {
                uint32_t& known = leafRunOf_[2 * size_t(item.parent) + item.slot];
                if (known == kUnassigned && !packetRun(item.reference, topLevel, known)) return false;
                reference = known;
                return true;
            }
            case Item::idList:
                if (uint32_t(~item.reference) > kMaxChildIndex) return false;
                reference = childReference(uint32_t(~item.reference), kIdListChild);
                return true;
            case Item::instance:
                return instanceFor(item.node, reference);
        }
        return false;
    }

    // The reference an item was given (the contents pass; every item has one by then).
    uint32_t assigned(const Item& item) const {
        switch (item.kind) {
            case Item::inner: return referenceOf_[item.node];
            case Item::packets: return leafRunOf_[2 * size_t(item.parent) + item.slot];
            case Item::idList: return childReference(uint32_t(~item.reference), kIdListChild);
            case Item::instance: return childReference(instanceOf_[item.node], kInstanceChild);
        }
        return childReference(0, kEmptyChild);
    }

    // Appends the ids of the leaves below a two-way reference in walk order to out, each once from start on.
    bool gatherIds(int32_t reference, bool topLevel, std::vector<uint32_t>& out, size_t start) const {
        if (reference < 0) {
            for (uint32_t i = uint32_t(~reference); tables_.ids[i] != kLeafEndId; ++i) {
                const uint32_t id = tables_.ids[i];
                if (std::find(out.begin() + std::ptrdiff_t(start), out.end(), id) == out.end()) out.push_back(id);
            }
            return true;
        }
        Items items;
        if (!itemsOf(uint32_t(reference / devicedata::BxhNode3::kNodeUnits), topLevel, items)) return false;
        for (int i = 0; i < items.count; ++i)
            if (!gatherIds(items.item[i].reference, topLevel, out, start)) return false;
        return true;
    }

    // A new run of packets for the static triangles below a two-way reference, and the child reference that
    // names it (its kind tells runs of one and of two packets).
    bool packetRun(int32_t reference, bool topLevel, uint32_t& run) {
        const size_t idStart = mergedIds_.size();
        if (!gatherIds(reference, topLevel, mergedIds_, idStart)) return false;
        const uint32_t count = uint32_t(mergedIds_.size() - idStart);
        const uint64_t next = uint64_t(packetCount_) + (count + 3) / 4;
        if (count == 0 || next > kMaxChildIndex || mergedIds_.size() > UINT32_MAX) return false;
        runs_.push_back({uint32_t(idStart), count, packetCount_});
        const uint32_t packets = (count + 3) / 4;
        const ChildKind kind = packets == 1 ? kOnePacketChild : packets == 2 ? kTwoPacketsChild : kPacketChild;
        run = childReference(packetCount_, kind);
        packetCount_ = uint32_t(next);
        return true;
    }

    // --- Contents ---

    // The eight-way node of a cover whose slots all have their references.
    void writeNode(WideNode& node, const std::vector<Item>& slots) const {
        std::memset(&node, 0, sizeof node);  // the padding too, so equal builds give equal bytes
        for (int k = 0; k < kWidth; ++k) {
            const bool used = k < int(slots.size());
            const devicedata::BxhBox<3> box = used ? slotBox(slots[k]) : devicedata::BxhBox<3>{};
            for (int a = 0; a < 3; ++a) {
                node.planes[a][k] = used ? box.min[a] : devicedata::kBoxEmptyValue;
                node.planes[3 + a][k] = used ? box.max[a] : -devicedata::kBoxEmptyValue;
            }
            node.child[k] = used ? assigned(slots[k]) : childReference(0, kEmptyChild);
        }
    }

    void fillNodes() {
        out_.nodes.allocate(places_.size());
        tbb::parallel_for(tbb::blocked_range<size_t>(0, places_.size(), 256), [&](const tbb::blocked_range<size_t>& range) {
            std::vector<Item> slots;
            for (size_t w = range.begin(); w != range.end(); ++w) {
                coverOfNode(places_[w].binary, places_[w].topLevel, slots);
                writeNode(out_.nodes[w], slots);
            }
        });
    }

    void fillPackets() {
        out_.packets.allocate(packetCount_);
        tbb::parallel_for(tbb::blocked_range<size_t>(0, runs_.size(), 1024), [&](const tbb::blocked_range<size_t>& range) {
            for (size_t r = range.begin(); r != range.end(); ++r) {
                const PacketRun& run = runs_[r];
                const uint32_t* ids = mergedIds_.data() + run.idStart;
                for (uint32_t p = 0; p * 4 < run.count; ++p) {
                    TrianglePacket& packet = out_.packets[run.firstPacket + p];
                    for (uint32_t lane = 0; lane < 4; ++lane) {
                        const uint32_t id = ids[std::min(p * 4 + lane, run.count - 1)];
                        const float* t = tables_.primitives + 4 * size_t(id >> devicedata::kPrimitiveKindBits);
                        for (int a = 0; a < 3; ++a) {
                            packet.a[a][lane] = t[a];
                            packet.b[a][lane] = t[a] + t[4 + a];
                            packet.c[a][lane] = t[a] + t[8 + a];
                        }
                        packet.ids[lane] = id;
                    }
                    if ((p + 1) * 4 >= run.count) packet.ids[3] |= kLastPacketBit;
                }
            }
        });
    }

    const SceneTables& tables_;
    const SceneTableSizes& sizes_;
    WideHierarchy& out_;
    LargeArray<NodeCosts> costs_;
    LargeArray<uint32_t> referenceOf_;
    LargeArray<uint32_t> instanceOf_;
    LargeArray<uint32_t> leafRunOf_;  // two per node: the references of the packet runs of its leaf children
    struct Place {
        uint32_t binary;
        bool topLevel;
    };
    std::vector<Place> places_;
    std::vector<PacketRun> runs_;
    std::vector<uint32_t> mergedIds_;
    uint32_t packetCount_ = 0;
    // Set once a tree's costs are found: its nodes' items are then read from their costs (itemsOf).
    bool evaluatedTree_ = false;
};

// Where the walk begins (WideHierarchy::start): identity instances at the root are walked as their own
// hierarchy, and one node of packet runs is marked for the walk without a stack.
void chooseStart(WideHierarchy& h) {
    h.start = h.root;
    h.startInstanceOffset = -1;
    if (childKind(h.root) == kInstanceChild) {
        const WideInstance& instance = h.instances[childIndex(h.root)];
        if (instance.identity) {
            h.start = instance.root;
            h.startInstanceOffset = instance.instanceOffset;
        }
    }
    h.flatStart = false;
    if (childKind(h.start) != kInnerChild) return;
    const WideNode& node = h.nodes[childIndex(h.start)];
    h.flatStart = std::all_of(std::begin(node.child), std::end(node.child), [](uint32_t child) {
        return packetKind(childKind(child)) || childKind(child) == kEmptyChild;
    });
}

}  // namespace

std::shared_ptr<const WideHierarchy> buildWideHierarchy(const SceneTables& tables, const SceneTableSizes& sizes) {
    if (!tables.nodes || !tables.ids || !tables.primitives) return nullptr;
    auto hierarchy = std::make_shared<WideHierarchy>();
    WideBuilder builder(tables, sizes, *hierarchy);
    if (!builder.run()) return nullptr;
    chooseStart(*hierarchy);
    return hierarchy;
}

size_t wideHierarchyBytes(const WideHierarchy& h) {
    return h.nodes.size() * sizeof(wide::WideNode) + h.packets.size() * sizeof(wide::TrianglePacket) +
           h.instances.size() * sizeof(wide::WideInstance);
}

}  // namespace traversal
