// Sample times of uniform, cyclic and acyclic samplings, and the search for the samples around a time.
#include <algorithm>
#include <stdexcept>

#include "importers/alembic/archive/Exception.h"
#include "importers/alembic/archive/TimeSampling.h"

namespace Veltra::abc {

TimeSamplingType::TimeSamplingType(uint32_t samplesPerCycle, double timePerCycle)
    : mKind(samplesPerCycle > 1 ? kCyclic : kUniform), mSamplesPerCycle(std::max(samplesPerCycle, 1u)),
      mTimePerCycle(timePerCycle) {}

TimeSamplingType TimeSamplingType::acyclic() {
    TimeSamplingType type;
    type.mKind = kAcyclic;
    type.mSamplesPerCycle = 0;
    type.mTimePerCycle = kAcyclicTimePerCycle;
    return type;
}

TimeSampling::TimeSampling(const TimeSamplingType& type, std::vector<double> storedTimes)
    : mType(type), mStoredTimes(std::move(storedTimes)) {
    if (mStoredTimes.empty()) throw Exception("a time sampling needs at least one stored time");
    if (!mType.isAcyclic()) mType = TimeSamplingType(uint32_t(mStoredTimes.size()), mType.getTimePerCycle());
}

double TimeSampling::getSampleTime(int64_t index) const {
    index = std::max<int64_t>(index, 0);
    const int64_t stored = int64_t(mStoredTimes.size());
    if (mType.isAcyclic()) return mStoredTimes[size_t(std::min(index, stored - 1))];
    const int64_t cycle = index / stored;
    return mStoredTimes[size_t(index % stored)] + double(cycle) * mType.getTimePerCycle();
}

int64_t TimeSampling::lastIndex(int64_t numSamples) const {
    int64_t last = std::max<int64_t>(numSamples, 1) - 1;
    if (mType.isAcyclic()) last = std::min(last, int64_t(mStoredTimes.size()) - 1);
    return last;
}

// Sample times grow with the index, so both searches are bisections over the index range; they compare
// times only, so any stored values (even unordered or not finite ones) give an index in range.
std::pair<int64_t, double> TimeSampling::getFloorIndex(double time, int64_t numSamples) const {
    int64_t low = 0, high = lastIndex(numSamples);
    if (!(getSampleTime(low) < time)) return {low, getSampleTime(low)};
    while (low < high) {  // the answer is in [low, high]; sample low is before time
        const int64_t mid = low + (high - low + 1) / 2;
        if (getSampleTime(mid) <= time)
            low = mid;
        else
            high = mid - 1;
    }
    return {low, getSampleTime(low)};
}

std::pair<int64_t, double> TimeSampling::getCeilIndex(double time, int64_t numSamples) const {
    int64_t low = 0, high = lastIndex(numSamples);
    if (!(getSampleTime(high) > time)) return {high, getSampleTime(high)};
    while (low < high) {  // the answer is in [low, high]; sample high is after time
        const int64_t mid = low + (high - low) / 2;
        if (getSampleTime(mid) >= time)
            high = mid;
        else
            low = mid + 1;
    }
    return {high, getSampleTime(high)};
}

std::pair<int64_t, double> TimeSampling::getNearIndex(double time, int64_t numSamples) const {
    const auto floor = getFloorIndex(time, numSamples);
    const auto ceil = getCeilIndex(time, numSamples);
    return time - floor.second < ceil.second - time ? floor : ceil;
}

}  // namespace Veltra::abc
