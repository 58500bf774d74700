// Handing out, giving back and finishing the sample indices of a film tile.
#include "render/film/SampleIndexTracker.h"

#include <algorithm>

void SampleIndexTracker::reset(bool sequential) {
    sequential_ = sequential;
    nextIndex_ = 0;
    states_.clear();
    returnedCount_ = 0;
    base_ = 0;
}

uint32_t SampleIndexTracker::allocateOne() {
    if (sequential_) return ++nextIndex_;
    if (returnedCount_ > 0) {
        auto it = std::find(states_.begin(), states_.end(), static_cast<uint32_t>(kReturned));
        if (it != states_.end()) {
            *it = kHandedOut;
            --returnedCount_;
            return base_ + static_cast<uint32_t>(it - states_.begin());
        }
        returnedCount_ = 0;  // the count ran ahead of the states; trust the states
    }
    states_.push_back(kHandedOut);
    return nextIndex_++;
}

void SampleIndexTracker::allocate(uint32_t count, uint32_t* out) {
    for (uint32_t i = 0; i < count; ++i) out[i] = allocateOne();
}

void SampleIndexTracker::finish(uint32_t count, const uint32_t* indices, bool finished) {
    if (sequential_) return;
    for (uint32_t i = 0; i < count; ++i) {
        if (indices[i] < base_) continue;  // already finished and compacted away
        const uint32_t slot = indices[i] - base_;
        if (slot >= states_.size()) continue;  // never handed out by this tracker
        uint32_t& state = states_[slot];
        if (state == kReturned) --returnedCount_;
        state = finished ? kFinished : kReturned;
        if (!finished) ++returnedCount_;
    }
    compact();
}

void SampleIndexTracker::compact() {
    size_t leading = 0;
    while (leading < states_.size() && states_[leading] == kFinished) ++leading;
    if (leading == 0) return;
    states_.erase(states_.begin(), states_.begin() + static_cast<std::ptrdiff_t>(leading));
    base_ += static_cast<uint32_t>(leading);
}
