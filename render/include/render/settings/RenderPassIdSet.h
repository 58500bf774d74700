// An ordered set of render pass ids: the ids in the order they were added, each at most once.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "render/passes/RenderPassId.h"

class RenderPassIdSet {
public:
    using const_iterator = std::vector<Veltra::RenderPassId>::const_iterator;

    RenderPassIdSet() = default;
    explicit RenderPassIdSet(Veltra::RenderPassId id);
    // Adds the ids in array order; repeated ids are added once.
    RenderPassIdSet(const Veltra::RenderPassId* ids, uint32_t count);

    // True when the id was not in the set and has been appended.
    bool add(Veltra::RenderPassId id);
    void addAll(const Veltra::RenderPassId* ids, uint32_t count);
    // True when the id was in the set; the others keep their order.
    bool remove(Veltra::RenderPassId id);
    void clear();

    bool contains(Veltra::RenderPassId id) const { return members_.count(id) != 0; }
    bool isSubsetOf(const RenderPassIdSet& other) const;
    // The same ids, whatever their order.
    bool sameIds(const RenderPassIdSet& other) const { return members_ == other.members_; }
    // The ids of a, in a's order, that b contains / does not contain.
    static RenderPassIdSet intersection(const RenderPassIdSet& a, const RenderPassIdSet& b);
    static RenderPassIdSet difference(const RenderPassIdSet& a, const RenderPassIdSet& b);
    void swap(RenderPassIdSet& other) noexcept;

    const_iterator begin() const { return order_.begin(); }
    const_iterator end() const { return order_.end(); }
    uint32_t size() const { return static_cast<uint32_t>(order_.size()); }
    bool empty() const { return order_.empty(); }
    const std::vector<Veltra::RenderPassId>& ids() const { return order_; }

private:
    std::vector<Veltra::RenderPassId> order_;
    std::set<Veltra::RenderPassId> members_;
};
