// The scene bounds that the view presets frame, read from the render target, and the side each preset views
// from.
#pragma once

#include <cmath>
#include <optional>

#include "NavigatorMath.h"
#include "nodetypes/cameras/RenderTargetView.h"

namespace Veltra::viewpreset {

struct Frame {
    Vec3<float> centre;
    Vec3<float> extent;  // per component, never negative
};

// The centre and extent of the bounds; nothing for non-finite bounds, a minimum above the maximum, or bounds
// without any extent.
inline std::optional<Frame> readBounds(const RenderTargetView& renderTarget) {
    float b[6] = {0, 0, 0, 0, 0, 0};
    renderTarget.getCameraState(b);
    const Vec3<float> lo{b[0], b[1], b[2]};
    const Vec3<float> hi{b[3], b[4], b[5]};
    if (!navmath::finite(lo) || !navmath::finite(hi)) return std::nullopt;
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return std::nullopt;
    const Vec3<float> extent = hi - lo;
    if (!navmath::finite(extent) || (extent.x == 0 && extent.y == 0 && extent.z == 0)) return std::nullopt;
    return Frame{(lo + hi) * 0.5f, extent};
}

// +1 for the presets viewing from +y, +z and +x (0, 3, 5), -1 for the others.
inline float sign(unsigned preset) { return preset == 0 || preset == 3 || preset == 5 ? 1.0f : -1.0f; }

}  // namespace Veltra::viewpreset
