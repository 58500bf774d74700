// Resolving a sample selector against one property's sampling and sample count.
#include "importers/alembic/archive/ISampleSelector.h"

#include <algorithm>

namespace Veltra::abc {

// Turns a selector, by index or by time, into an index that lies within the property's samples.
int64_t ISampleSelector::getIndex(const TimeSamplingPtr& sampling, int64_t numSamples) const {
    // With no samples the clamp would have an upper bound of -1, below its lower one.
    if (numSamples <= 0) return 0;
    // Of 10 samples, index 12 gives 9 and index -3 gives 0.
    if (!mByTime) return std::clamp<int64_t>(mIndex, 0, numSamples - 1);
    static const TimeSampling kDefaultSampling;
    // A property without a sampling is measured against a default one.
    const TimeSampling& times = sampling ? *sampling : kDefaultSampling;
    int64_t index = 0;
    switch (mRule) {
    case kFloorIndex: index = times.getFloorIndex(mTime, numSamples).first; break;
    case kCeilIndex: index = times.getCeilIndex(mTime, numSamples).first; break;
    case kNearIndex: index = times.getNearIndex(mTime, numSamples).first; break;
    }
    return std::clamp<int64_t>(index, 0, numSamples - 1);
}

}  // namespace Veltra::abc
