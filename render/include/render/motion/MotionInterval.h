// The shutter interval around a node's time: the offsets the animation settings give at the project's frame
// rate added to the time, and the sample times spread evenly over it, shutter open first.
#pragma once

#include <cstdint>

class AnimationSettings;

namespace Veltra {

// At most this many intervals (one more matrix) are sampled per transform.
inline constexpr int32_t kMaxMotionIntervals = 64;

struct MotionInterval {
    float open = 0;
    float close = 0;

    // Whether the interval has room for motion samples: false when close <= open or either is not finite.
    bool sampled() const;
    // Sample i of n intervals: (1 - i/n) * open + (i/n) * close.
    float sampleTime(int32_t i, int32_t n) const;
};

// The shutter interval around time (in seconds) at the frame rate. A frame rate that is not positive and
// finite gives an interval without samples.
MotionInterval shutterInterval(const AnimationSettings& settings, float framesPerSecond, float time);

// A_FRAMES_PER_SECOND of the current project's settings node; 0 without a project or settings node.
float projectFramesPerSecond();

// Clamps an interval count to 1..kMaxMotionIntervals.
int32_t clampMotionIntervals(int64_t count);

}  // namespace Veltra
