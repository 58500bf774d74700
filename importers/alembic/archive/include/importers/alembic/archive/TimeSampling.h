// When a property's samples are: uniform (one stored time and a time per sample), cyclic (several stored times
// repeated every cycle) or acyclic (a stored time for every sample).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Veltra::abc {

class TimeSamplingType {
public:
    // The time per cycle that marks an acyclic sampling.
    static constexpr double kAcyclicTimePerCycle = 5.6177910464447366e+306;
    enum Kind { kUniform, kCyclic, kAcyclic };

    // Uniform, one sample per time per cycle (1 by default).
    TimeSamplingType() = default;
    explicit TimeSamplingType(double timePerCycle) : mTimePerCycle(timePerCycle) {}
    // Cyclic for more than one sample per cycle, uniform for one.
    TimeSamplingType(uint32_t samplesPerCycle, double timePerCycle);
    static TimeSamplingType acyclic();

    Kind kind() const { return mKind; }
    bool isUniform() const { return mKind == kUniform; }
    bool isCyclic() const { return mKind == kCyclic; }
    bool isAcyclic() const { return mKind == kAcyclic; }
    // 0 for acyclic.
    uint32_t getNumSamplesPerCycle() const { return mSamplesPerCycle; }
    double getTimePerCycle() const { return mTimePerCycle; }

    bool operator==(const TimeSamplingType&) const = default;

private:
    Kind mKind = kUniform;
    uint32_t mSamplesPerCycle = 1;
    double mTimePerCycle = 1.0;
};

class TimeSampling {
public:
    // Uniform from 0 every second.
    TimeSampling() : mStoredTimes{0.0} {}
    // storedTimes must not be empty; for a cyclic type it holds one time per sample of the cycle.
    TimeSampling(const TimeSamplingType& type, std::vector<double> storedTimes);

    const TimeSamplingType& getTimeSamplingType() const { return mType; }
    const std::vector<double>& getStoredTimes() const { return mStoredTimes; }
    size_t getNumStoredTimes() const { return mStoredTimes.size(); }

    // The time of sample index; for an acyclic sampling indices past the stored times give the last one.
    double getSampleTime(int64_t index) const;
    // (index, time) of the last sample at or before time, of the first at or after it, and of the closer
    // of the two (a tie goes to the later), each clamped into 0 … numSamples − 1.
    std::pair<int64_t, double> getFloorIndex(double time, int64_t numSamples) const;
    std::pair<int64_t, double> getCeilIndex(double time, int64_t numSamples) const;
    std::pair<int64_t, double> getNearIndex(double time, int64_t numSamples) const;

    bool operator==(const TimeSampling& other) const {
        return mType == other.mType && mStoredTimes == other.mStoredTimes;
    }

private:
    int64_t lastIndex(int64_t numSamples) const;

    TimeSamplingType mType;
    std::vector<double> mStoredTimes;
};

using TimeSamplingPtr = std::shared_ptr<const TimeSampling>;

}  // namespace Veltra::abc
