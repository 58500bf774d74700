/*
 * Counts the users of each animator and keeps one time span covering them, calling onSpanChanged_
 * when that span moves. order_ maps an animator to a sequence number and entries_ maps that number
 * to the animator and its count, so both maps must change together. replaceAnimator adds the new
 * animator first, then drops the old one, and reports once at the end.
 */
#include "nodes/AnimatorRegistry.h"

#include <algorithm>
#include <limits>

namespace Veltra {

AnimatorRegistry::AnimatorRegistry(std::function<void()> onSpanChanged) : onSpanChanged_(std::move(onSpanChanged)) {}

uint32_t AnimatorRegistry::useCount(const AttributeAnimator* animator) const {
    auto it = order_.find(animator);
    return it == order_.end() ? 0 : entries_.at(it->second).count;
}

void AnimatorRegistry::merge(std::pair<float, float> span) {
    // An empty span_ gives way to whatever comes, while an empty newcomer is ignored beside a real
    // span: {0, 0} with (1, 3) gives {1, 3}, then (2, 5) gives {1, 5}, and (4, 4) changes nothing.
    if (!(span_.x < span_.y))
        span_ = {span.first, span.second};
    else if (span.first < span.second)
        span_ = {std::min(span_.x, span.first), std::max(span_.y, span.second)};
}

bool AnimatorRegistry::replaceAnimator(const RefPtr<AttributeAnimator>& oldAnimator,
                                       const RefPtr<AttributeAnimator>& newAnimator) {
    if (oldAnimator.get() == newAnimator.get()) return false;
    const Vec2<float> before = span_;
    std::pair<float, float> newSpan{0, 0};
    if (newAnimator) {
        newSpan = newAnimator->timeSpan();
        auto [it, inserted] = order_.emplace(newAnimator.get(), nextOrder_);
        if (inserted) entries_.emplace(nextOrder_++, Entry{newAnimator, 0});
        Entry& entry = entries_.at(it->second);
        if (entry.count == 0) merge(newSpan);
        ++entry.count;
    }
    if (oldAnimator) {
        auto it = order_.find(oldAnimator.get());
        if (it != order_.end()) {
            Entry& entry = entries_.at(it->second);
            if (--entry.count == 0) {
                const std::pair<float, float> oldSpan = oldAnimator->timeSpan();
                entries_.erase(it->second);
                order_.erase(it);
                if (entries_.empty()) {
                    span_ = {0, 0};
                } else if (oldSpan != newSpan && (oldSpan.first == span_.x || oldSpan.second == span_.y)) {
                    // Only a span that touched an edge can shrink the result, so the rest are
                    // merged anew: when (0, 5) goes, (2, 3) leaves {2, 3}. The inverted infinities
                    // count as empty, so the first merge replaces them.
                    span_ = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
                    for (const auto& [order, remaining] : entries_) merge(remaining.animator->timeSpan());
                }
            }
        }
    }
    const bool changed = !(span_.x == before.x) || !(span_.y == before.y);
    if (changed && onSpanChanged_) onSpanChanged_();
    return changed;
}

}  // namespace Veltra
