// Pan, zoom and view presets of the thin-lens camera navigator; the field of view and the orthographic flag
// are used when the camera has them.
#include <algorithm>
#include <cmath>

#include "../nodes/NodeAccess.h"
#include "NavigatorMath.h"
#include "foundation/Log.h"
#include "nodes/NullObjects.h"
#include "nodetypes/cameras/CameraNavigator.h"
#include "ViewPresetFrame.h"

namespace Veltra {

using namespace navmath;

namespace {

using nodeaccess::kEvaluated;
using nodeaccess::kRad;

// A camera without the orthographic pin counts as perspective, so zoom and setViewPreset leave its
// scale alone.
bool isOrthographic(const Node& camera) {
    const NodePin* pin = nodeaccess::findPin(camera, P_ORTHOGRAPHIC);
    return pin != nullptr && pin->getBool();
}

}  // namespace

void ThinLensCameraNavigator::pan(float x, float y) {
    const Pose pose = readPose();
    const NodePin* fov = nodeaccess::findPin(node(), P_FOV);
    // Without a field of view pin the half angle is 45 degrees, which matches the 90 degree full
    // angle that setViewPreset falls back to.
    const float halfAngle = fov != nullptr ? fov->getFloat() * kRad * 0.5f : 0.785398185f;
    const float k = static_cast<float>(std::tan(static_cast<double>(halfAngle)) * 2.8);
    const V3 view = pose.target - pose.position;
    const float dist = length(view);
    const V3 right = norm(cross(view, upVector_));
    // The shift grows with the distance to the target. At a 45 degree half angle k is 2.8, so x =
    // 0.1 at distance 10 moves both points 2.8 units along right.
    const V3 offset = (right * (dist * x) + upVector_ * (dist * y)) * k;
    if (!finite(offset)) return;
    writePosition(pose.position + offset);
    writeTarget(pose.target + offset);
    nodeaccess::notifyUpdate();
}

// The scale of view is read before the position moves, so that it grows with the distance exactly once.
void ThinLensCameraNavigator::zoom(float amount) {
    const Pose pose = readPose();
    const float s = std::exp(amount);
    const bool orthographic = isOrthographic(node());
    NodePin& scalePin = orNull(node().pin(P_SCALE));
    const float scale = orthographic ? scalePin.getFloat() : 0.0f;
    const V3 position = pose.target + (pose.position - pose.target) * s;
    // Both results are checked before the first write, so position and scale change together or
    // not at all.
    if (!finite(position) || !std::isfinite(s * scale)) return;
    writePosition(position);
    if (orthographic) scalePin.setFloat(s * scale, kEvaluated, true);
    nodeaccess::notifyUpdate();
}

void ThinLensCameraNavigator::setViewPreset(unsigned preset, const RenderTargetView& renderTarget) {
    if (preset > 5) {
        logError("Invalid camera preset: %d", static_cast<int>(preset));
        return;
    }
    Node* renderTargetNode = renderTarget.renderTargetNode();
    // The node is dereferenced for the film resolution below, so a render target without one ends
    // the preset here.
    if (renderTargetNode == nullptr) return;
    const auto bounds = viewpreset::readBounds(renderTarget);
    if (!bounds) return;
    const Vec2<int> film = renderTarget.getFilmResolution(*renderTargetNode);
    // Both sides must be positive, as the aspect divides by the height and the vertical angle
    // divides by the aspect.
    if (film.x <= 0 || film.y <= 0) return;
    const float aspect = static_cast<float>(film.x) / static_cast<float>(film.y);

    const NodePin* fovPin = nodeaccess::findPin(node(), P_FOV);
    const float horizontal = fovPin != nullptr ? fovPin->getFloat() * kRad : 1.57079637f;
    const float vertical = horizontal / aspect;
    const float tH = std::tan(horizontal / 2);
    const float tV = std::tan(vertical / 2);

    const V3 c = bounds->centre;
    const V3 e = bounds->extent;
    const float s = viewpreset::sign(preset);
    V3 position;
    V3 up{0, 1, 0};
    float width = 0;
    if (preset <= 1) {
        // Each fit is half the depth of the box plus the distance at which its near face fills the
        // view; the larger one shows the whole face. With extent (4, 2, 6), a square film and both
        // tangents 1, fitW is 1 + 2 = 3 and fitH is 1 + 3 = 4, so the camera stands 4 above the
        // centre.
        const float fitW = e.y / 2 + e.x / (2 * tH);
        const float fitH = e.y / 2 + e.z / (2 * tV);
        position = c + V3{0, std::max(fitH, fitW), 0} * s;
        up = {0, 0, -s};
        // Orthographic width that frames the same face. If the height decides, it is converted
        // through the aspect: in the example above, 6 * 1 = 6.
        width = fitW > fitH ? e.x : e.z * aspect;
    } else if (preset <= 3) {
        const float fitW = e.z / 2 + e.x / (2 * tH);
        const float fitH = e.z / 2 + e.y / (2 * tV);
        position = c + V3{0, 0, std::max(fitH, fitW)} * s;
        width = fitW > fitH ? e.x : e.y * aspect;
    } else {
        const float fitW = e.x / 2 + e.z / (2 * tH);
        const float fitH = e.x / 2 + e.y / (2 * tV);
        position = c + V3{std::max(fitW, fitH), 0, 0} * s;
        width = fitW > fitH ? e.z : e.y * aspect;
    }
    // Zero angles or huge bounds can give infinities or NaN; leaving here keeps the old pose
    // whole.
    if (!finite(position) || !std::isfinite(width)) return;

    writeTarget(c);
    writePosition(position);
    writeUp(up);
    if (isOrthographic(node())) orNull(node().pin(P_SCALE)).setFloat(width, kEvaluated, true);
    nodeaccess::notifyUpdate();
}

}  // namespace Veltra
