// The animators used in one tree of items, with their use counts and the animation interval they cover.
// A root graph embeds one and forwards the interval changes to the time observers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>

#include "foundation/VectorTypes.h"
#include "nodes/AttributeAnimator.h"

namespace Veltra {

class AnimatorRegistry {
public:
    // onSpanChanged is called once for every replacement that changed the interval.
    explicit AnimatorRegistry(std::function<void()> onSpanChanged = {});
    AnimatorRegistry(const AnimatorRegistry&) = delete;
    AnimatorRegistry& operator=(const AnimatorRegistry&) = delete;

    // One use less of oldAnimator, one more of newAnimator; either may be null. Returns whether the
    // interval changed.
    bool replaceAnimator(const RefPtr<AttributeAnimator>& oldAnimator, const RefPtr<AttributeAnimator>& newAnimator);

    // Start and end; empty when start is not below end.
    Vec2<float> animationTimeSpan() const { return span_; }
    uint32_t useCount(const AttributeAnimator* animator) const;
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        RefPtr<AttributeAnimator> animator;
        uint32_t count = 0;
    };
    void merge(std::pair<float, float> span);

    std::function<void()> onSpanChanged_;
    Vec2<float> span_{0, 0};
    // Entries in the order they were first registered, so that recomputing the interval is repeatable.
    std::map<uint64_t, Entry> entries_;
    std::unordered_map<const AttributeAnimator*, uint64_t> order_;
    uint64_t nextOrder_ = 0;
};

}  // namespace Veltra
