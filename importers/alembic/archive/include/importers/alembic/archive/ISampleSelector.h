// Which sample of a property a read takes: a sample index, or a time with the rule that picks the sample for
// it (the last at or before it, the first at or after it, or the nearer of the two). Either way the index is
// clamped into 0 … n − 1 of the property read.
#pragma once

#include <concepts>
#include <cstdint>

#include "importers/alembic/archive/TimeSampling.h"

namespace Veltra::abc {

enum TimeIndexType { kFloorIndex, kCeilIndex, kNearIndex };

class ISampleSelector {
public:
    // Sample 0.
    ISampleSelector() = default;
    template <std::integral Index>
    ISampleSelector(Index index) : mIndex(static_cast<int64_t>(index)) {}
    ISampleSelector(double time, TimeIndexType rule = kNearIndex) : mTime(time), mRule(rule), mByTime(true) {}

    bool isByTime() const { return mByTime; }
    int64_t getRequestedIndex() const { return mIndex; }
    double getRequestedTime() const { return mTime; }
    TimeIndexType getRequestedTimeIndexType() const { return mRule; }

    // The index among numSamples samples of sampling (the default sampling when null); 0 without samples.
    int64_t getIndex(const TimeSamplingPtr& sampling, int64_t numSamples) const;

private:
    int64_t mIndex = 0;
    double mTime = 0.0;
    TimeIndexType mRule = kNearIndex;
    bool mByTime = false;
};

}  // namespace Veltra::abc
