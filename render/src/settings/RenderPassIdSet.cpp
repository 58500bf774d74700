// The ordered render pass id set.
#include "render/settings/RenderPassIdSet.h"

#include <algorithm>

using Veltra::RenderPassId;

// Keeps render pass ids without duplicates in two containers that must hold the same ids: a
// sequence that remembers the order of adding and a lookup set that detects repeats. Each change
// therefore touches both.
RenderPassIdSet::RenderPassIdSet(RenderPassId id) { add(id); }

RenderPassIdSet::RenderPassIdSet(const RenderPassId* ids, uint32_t count) { addAll(ids, count); }

bool RenderPassIdSet::add(RenderPassId id) {
    // The lookup set decides whether the id is new: adding 5, 3, 5 leaves the sequence 5, 3 and
    // the last call returns false.
    if (!members_.insert(id).second) return false;
    order_.push_back(id);
    return true;
}

void RenderPassIdSet::addAll(const RenderPassId* ids, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) add(ids[i]);
}

bool RenderPassIdSet::remove(RenderPassId id) {
    if (members_.erase(id) == 0) return false;
    // The search can't miss, because an id found in the lookup set is also in the sequence. The
    // ids behind it move up and keep their order.
    order_.erase(std::find(order_.begin(), order_.end(), id));
    return true;
}

void RenderPassIdSet::clear() {
    order_.clear();
    members_.clear();
}

// An empty set is a subset of every set.
bool RenderPassIdSet::isSubsetOf(const RenderPassIdSet& other) const {
    return std::all_of(order_.begin(), order_.end(), [&](RenderPassId id) { return other.contains(id); });
}

RenderPassIdSet RenderPassIdSet::intersection(const RenderPassIdSet& a, const RenderPassIdSet& b) {
    RenderPassIdSet result;
    for (RenderPassId id : a) {
        if (b.contains(id)) result.add(id);
    }
    return result;
}

RenderPassIdSet RenderPassIdSet::difference(const RenderPassIdSet& a, const RenderPassIdSet& b) {
    RenderPassIdSet result;
    for (RenderPassId id : a) {
        if (!b.contains(id)) result.add(id);
    }
    return result;
}

void RenderPassIdSet::swap(RenderPassIdSet& other) noexcept {
    order_.swap(other.order_);
    members_.swap(other.members_);
}
