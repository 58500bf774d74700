// Shutter intervals, sample times and the project's frame rate.
#include "render/motion/MotionInterval.h"

#include <algorithm>
#include <cmath>

#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/Project.h"
#include "render/settings/AnimationSettings.h"

namespace Veltra {

// An interval of no length, a reversed one or one with an infinite or NaN end is not sampled.
bool MotionInterval::sampled() const { return std::isfinite(open) && std::isfinite(close) && close > open; }

// Sample i of the n + 1 that divide the interval into n equal parts: from 2 to 4 with n = 4,
// sample 1 lies at 2.5. For a finite interval this form gives open and close exactly at i = 0 and
// i = n, which matters to samplers that compare the result with the current time.
float MotionInterval::sampleTime(int32_t i, int32_t n) const {
    if (n <= 0) return open;
    const float f = static_cast<float>(i) / static_cast<float>(n);
    return (1.0f - f) * open + f * close;
}

MotionInterval shutterInterval(const AnimationSettings& settings, float framesPerSecond, float time) {
    // The negated comparison also catches a NaN. The interval returned has no length, so sampled()
    // rejects it.
    if (!(framesPerSecond > 0.0f) || !std::isfinite(framesPerSecond)) return {time, time};
    const auto [first, second] = settings.shutterInterval(framesPerSecond);
    return {time + first, time + second};
}

// Gives 0 when any link on the way to the setting is missing, which shutterInterval() turns into
// an interval without motion.
float projectFramesPerSecond() {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    Node* settings = project != nullptr ? project->projectSettings() : nullptr;
    if (settings == nullptr) return 0.0f;
    const std::optional<uint32_t> position = settings->attributes().infoSet().positionOf(A_FRAMES_PER_SECOND);
    return position ? settings->attributes().attributeIx(*position).getFloat() : 0.0f;
}

int32_t clampMotionIntervals(int64_t count) {
    return static_cast<int32_t>(std::clamp<int64_t>(count, 1, kMaxMotionIntervals));
}

}  // namespace Veltra
