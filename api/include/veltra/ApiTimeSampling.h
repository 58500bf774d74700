// When the samples of an animation lie: a pattern of times within one period that repeats every period, how
// sample numbers map to values after the last one, and when the animation ends. Sample i lies at
// (i div p) * period + pattern[i mod p] for p pattern times; no pattern counts as the single time 0.
#ifndef VELTRA_API_TIME_SAMPLING_H
#define VELTRA_API_TIME_SAMPLING_H

#include <cstdint>
#include <limits>

#include "veltra/AnimationType.h"
#include "veltra/ApiTypes.h"

namespace Veltra {

struct VELTRA_API ApiTimeSampling {
    // Ascending times; borrowed for a setting call (the animator copies them), the animator's own after a
    // reading call. May be null when patternSize is 0.
    const float* pattern;
    uint64_t patternSize;
    // A period that is not positive becomes the pattern's span plus 1.
    float period;
    AnimationType animationType;
    // endTimeAuto() derives the end from the values: the time of the last sample (of the way back for
    // ANIMATION_PINGPONG).
    float endTime;

    // Note the order: the end time comes before the animation type.
    ApiTimeSampling(float period, float endTime, AnimationType animationType)
        : ApiTimeSampling(nullptr, 0, period, endTime, animationType) {}
    ApiTimeSampling(const float* pattern, uint64_t patternSize, float period, float endTime,
                    AnimationType animationType)
        : pattern(pattern),
          patternSize(patternSize),
          period(period),
          animationType(animationType),
          endTime(endTime) {}

    // The lowest finite float, -3.40282347e+38 (bits 0xff7fffff).
    static float endTimeAuto() { return std::numeric_limits<float>::lowest(); }
};

}  // namespace Veltra

#endif  // VELTRA_API_TIME_SAMPLING_H
