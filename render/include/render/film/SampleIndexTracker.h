// The sample indices handed out for one film tile. A sample index is one pass of samples per pixel over the
// tile; tracked indices are 0 while out, 1 when given back unrendered (to be handed out again) and 2 when
// merged. Sequential trackers (single-tile photon kernels) only count.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/RefCounter.h"

class BinaryTable;

class SampleIndexTracker {
public:
    enum State : uint32_t { kHandedOut = 0, kReturned = 1, kFinished = 2 };

    // Empties the tracker and sets its mode.
    void reset(bool sequential);
    // Empties the tracker, keeping its mode.
    void clear() { reset(sequential_); }

    // Hands out count indices into out: given-back ones first (lowest first), then new ones.
    void allocate(uint32_t count, uint32_t* out);
    uint32_t allocateOne();
    // Marks count indices finished (merged) or given back, then compacts. Sequential trackers ignore it.
    void finish(uint32_t count, const uint32_t* indices, bool finished);
    void finishOne(uint32_t index, bool finished) { finish(1, &index, finished); }
    // Drops the leading finished states.
    void compact();

    uint32_t handedOutCount() const { return nextIndex_; }
    bool sequential() const { return sequential_; }
    uint32_t base() const { return base_; }
    uint32_t returnedCount() const { return returnedCount_; }
    const std::vector<uint32_t>& states() const { return states_; }

    // The tracker as a table: sequential (0), next index (1), and for tracked indices the base (2) and the
    // states from the base on (3, a blob of uint32).
    RefPtr<BinaryTable> save() const;
    // Replaces the tracker by a saved one; indices that were out or given back are handed out again. False
    // (the tracker emptied) when an element is missing or the counts do not fit ("assigned index count
    // doesn't match finished and unfinished index counts").
    bool load(const BinaryTable& table);

private:
    bool sequential_ = false;
    uint32_t nextIndex_ = 0;
    std::vector<uint32_t> states_;
    uint32_t returnedCount_ = 0;
    uint32_t base_ = 0;
};
