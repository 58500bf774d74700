// Orbit, pan, zoom and the presets of the panoramic camera navigator, which respect the keep-upright flag.
#include <cmath>

#include "../nodes/NodeAccess.h"
#include "NavigatorMath.h"
#include "ViewPresetFrame.h"
#include "foundation/Log.h"
#include "nodes/NullObjects.h"
#include "nodetypes/cameras/CameraNavigator.h"

namespace Veltra {

using namespace navmath;

namespace {

using nodeaccess::kEvaluated;
// Lets a single pin write stand alone: zoom passes it and makes no notifyUpdate call, while pan
// and setViewPreset write several pins and then notify once.
constexpr int kEvaluatedAndNotifying = 4;
using nodeaccess::kRad;

}  // namespace

// Keep-upright drops the pitch and lets the yaw through, so orbit(0.2, 0.1) reaches the base class
// as orbit(0.2, 0).
void PanoramicCameraNavigator::orbit(float yaw, float pitch) {
    if (orNull(node().pin(P_KEEP_UPRIGHT)).getBool()) pitch = 0;
    CameraNavigator::orbit(yaw, pitch);
}

void PanoramicCameraNavigator::pan(float x, float y) {
    const Pose pose = readPose();
    // The field of view turns a drag into an angle, and the distance turns that into a length: x =
    // 0.1 at 1.5 radians and distance 10 shifts by 1.5 units.
    const float fx = orNull(node().pin(P_FOVX)).getFloat() * kRad;
    const float fy = orNull(node().pin(P_FOVY)).getFloat() * kRad;
    const V3 view = pose.target - pose.position;
    const V3 rightU = norm(cross(view, pose.up));
    const V3 offset = (rightU * (x * fx) + pose.up * (y * fy)) * length(view);
    // A view parallel to up, or of zero length, makes norm divide by zero; the check stops that
    // NaN before either point is written.
    if (!finite(offset)) return;
    writePosition(pose.position + offset);
    writeTarget(pose.target + offset);
    nodeaccess::notifyUpdate();
}

void PanoramicCameraNavigator::zoom(float amount) {
    const Pose pose = readPose();
    // The exponential keeps the camera on its side of the target: 0 changes nothing, 0.693 doubles
    // the distance, -0.693 halves it.
    const V3 position = pose.target + (pose.position - pose.target) * std::exp(amount);
    if (!finite(position)) return;
    orNull(node().pin(P_POSITION)).setFloat3(position, kEvaluatedAndNotifying, true);
}

void PanoramicCameraNavigator::setViewPreset(unsigned preset, const RenderTargetView& renderTarget) {
    if (preset > 5) {
        logError("Invalid camera view preset: %d", static_cast<int>(preset));
        return;
    }
    // The camera stands at the centre of the bounds and looks out at one face. With centre 0 and
    // extent (4, 2, 6), preset 0 targets (0, -1, 0) with up (0, 0, -1).
    const auto bounds = viewpreset::readBounds(renderTarget);
    if (!bounds) return;
    const V3 c = bounds->centre;
    const V3 e = bounds->extent;
    const float s = viewpreset::sign(preset);
    V3 target;
    V3 up{0, 1, 0};
    if (preset <= 1) {
        orNull(node().pin(P_KEEP_UPRIGHT)).setBool(false, kEvaluated, true);
        target = c - V3{0, e.y / 2, 0} * s;
        up = {0, 0, -s};
    } else if (preset <= 3) {
        target = c - V3{0, 0, e.z / 2} * s;
    } else {
        target = c - V3{e.x / 2, 0, 0} * s;
    }
    writePosition(c);
    writeTarget(target);
    writeUp(up);
    nodeaccess::notifyUpdate();
}

// Looking straight down or up is not upright, so those presets switch keep-upright off first.
void PanoramicCameraNavigator::setLookPreset(unsigned preset) {
    if (preset <= 1) orNull(node().pin(P_KEEP_UPRIGHT)).setBool(false, kEvaluated, true);
    CameraNavigator::setLookPreset(preset);
}

}  // namespace Veltra
