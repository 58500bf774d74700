// The shared navigator operations: creation by camera type, the up vector, orbit, turn, move and the look
// presets. A camera sitting on its target has no view direction; those operations leave it unchanged, and no
// operation writes a non-finite value.
#include "nodetypes/cameras/CameraNavigator.h"

#include <array>

#include "../nodes/NodeAccess.h"
#include "NavigatorMath.h"
#include "foundation/Log.h"
#include "nodes/NullObjects.h"

namespace Veltra {

using namespace navmath;

namespace {

using nodeaccess::kEvaluated;

// The part of candidate perpendicular to the unit view direction.
V3 perpendicularPart(V3 candidate, V3 direction) { return candidate - direction * dot(candidate, direction); }

// The negated comparison makes a NaN vector count as too short as well. The limit of 1e-8 is on
// the squared length, so it stands for a length of 1e-4.
bool tooShort(V3 w) {
    const double x = w.x, y = w.y, z = w.z;
    return !(x * x + y * y + z * z >= 1e-8);
}

// The axis is never parallel to a unit direction, since the smaller of its y and z squares is at
// most 0.5. Looking along (0, -1, 0) gives (0, 0, 1).
V3 fallbackUpAxis(V3 direction) {
    return direction.z * direction.z > direction.y * direction.y ? V3{0, 1, 0} : V3{0, 0, 1};
}

struct LookPreset {
    V3 axis;
    V3 up;
};

// Indexed by the preset number, so the order matters. Each up is perpendicular to its axis, which
// is why the two vertical looks use z.
constexpr std::array<LookPreset, 6> kLookPresets{{
    {{0, -1, 0}, {0, 0, -1}},  // "Look Down (-y)"
    {{0, 1, 0}, {0, 0, 1}},    // "Look Up (+y)"
    {{0, 0, 1}, {0, 1, 0}},    // "Look Forwards (+z)"
    {{0, 0, -1}, {0, 1, 0}},   // "Look Backwards (-z)"
    {{1, 0, 0}, {0, 1, 0}},    // "Look Right (+x)"
    {{-1, 0, 0}, {0, 1, 0}},   // "Look Left (-x)"
}};

}  // namespace

// Gives null for a null camera and for node types without a navigator, so callers must test the
// result.
RefPtr<CameraNavigator> CameraNavigator::create(Node* camera) {
    if (camera == nullptr) return nullptr;
    switch (camera->type()) {
        case NT_CAM_THINLENS:
        case NT_CAM_CUSTOM:
            return RefPtr<CameraNavigator>(new ThinLensCameraNavigator(*camera));
        case NT_CAM_PANORAMIC:
            return RefPtr<CameraNavigator>(new PanoramicCameraNavigator(*camera));
        default:
            return nullptr;
    }
}

// Makes upVector_ a unit vector perpendicular to the view. With up (0, 2, 0) and a view straight
// down nothing perpendicular remains, so the fallback axis gives (0, 0, 1).
CameraNavigator::CameraNavigator(Node& camera) : camera_(&camera) {
    const Pose pose = readPose();
    upVector_ = pose.up;
    const V3 view = pose.target - pose.position;
    if (length(view) == 0.0f || !finite(view)) {
        upVector_ = tooShort(pose.up) || !finite(pose.up) ? V3{0, 1, 0} : norm(pose.up);
        return;
    }
    const V3 d = norm(view);
    V3 w = perpendicularPart(pose.up, d);
    if (tooShort(w)) w = perpendicularPart(upVector_, d);
    if (tooShort(w)) w = perpendicularPart(fallbackUpAxis(d), d);
    upVector_ = norm(w);
}

Node& CameraNavigator::node() const { return orNull(camera_); }

CameraNavigator::Pose CameraNavigator::readPose() const {
    Node& camera = node();
    return {orNull(camera.pin(P_POSITION)).getFloat3(), orNull(camera.pin(P_TARGET)).getFloat3(),
            orNull(camera.pin(P_UP)).getFloat3()};
}

// The write helpers neither check the value nor notify, so test for finite results before the
// first write.
void CameraNavigator::writePosition(V3 value) const {
    orNull(node().pin(P_POSITION)).setFloat3(value, kEvaluated, true);
}
void CameraNavigator::writeTarget(V3 value) const { orNull(node().pin(P_TARGET)).setFloat3(value, kEvaluated, true); }
void CameraNavigator::writeUp(V3 value) const { orNull(node().pin(P_UP)).setFloat3(value, kEvaluated, true); }

// Swings the position around the fixed target, keeping the distance.
void CameraNavigator::orbit(float yaw, float pitch) {
    const Pose pose = readPose();
    const V3 u = norm(pose.up);
    const V3 view = pose.target - pose.position;
    const V3 right = norm(cross(view, upVector_));
    if (!finite(u) || !finite(right)) return;

    const float requested = pitch;
    V3 up1 = rot(upVector_, right, pitch);
    // A dot product under 0.001 means the pitch would tip the camera past vertical relative to u.
    // At the limit already, only the yaw is applied.
    if (dot(u, up1) < 0.001f) {
        if (dot(u, upVector_) < 0.001f) {
            pitch = 0;
            up1 = upVector_;
        } else {
            // Cuts the pitch to the limit angle minus the current tilt: a dot of 0.866 leaves
            // about 1.570 - 0.524 = 1.046 radians. The min keeps rounding above 1 from making acos
            // return NaN.
            pitch = std::acos(0.001f) - std::acos(std::min(dot(u, upVector_), 1.0f));
            if (requested < 0) pitch = -pitch;
            up1 = rot(upVector_, right, pitch);
        }
    }
    // Up and view get the same two rotations, which keeps them perpendicular.
    const V3 newUp = rot(up1, u, yaw);
    const V3 newView = rot(rot(view, right, pitch), u, yaw);
    const V3 position = pose.target - newView;
    if (!finite(newUp) || !finite(position)) return;
    upVector_ = newUp;
    writePosition(position);
    nodeaccess::notifyUpdate();
}

// Rotates the target around the fixed position. Pitch comes before yaw here, the reverse of
// orbit's parameters.
void CameraNavigator::turn(bool notify, float pitch, float yaw, float roll) {
    const Pose pose = readPose();
    V3 view = pose.target - pose.position;
    const V3 right = norm(cross(view, upVector_));
    if (!finite(right)) return;
    view = rot(view, right, pitch);
    V3 up = rot(upVector_, right, pitch);
    // Yaw turns about the already pitched up, and roll about the final view; the order changes the
    // result.
    view = rot(view, up, yaw);
    up = rot(up, norm(view), roll);
    const V3 target = pose.position + view;
    if (!finite(up) || !finite(target)) return;
    upVector_ = up;
    writeTarget(target);
    if (roll != 0) writeUp(upVector_);
    if (notify) nodeaccess::notifyUpdate();
}

// Sideways steps scale with the target distance: at distance 10, x = 0.1 moves by 1. The shared
// offset leaves the view direction unchanged.
void CameraNavigator::move(float x, float y, float z) {
    const Pose pose = readPose();
    const V3 view = pose.target - pose.position;
    const V3 right = norm(cross(view, upVector_));
    const V3 offset = (right * x + upVector_ * y) * length(view) + view * z;
    if (!finite(offset)) return;
    writePosition(pose.position + offset);
    writeTarget(pose.target + offset);
    nodeaccess::notifyUpdate();
}

// Keeps position and distance: from (0, 0, 5) looking at the origin, preset 0 puts the target at
// (0, -5, 5).
void CameraNavigator::setLookPreset(unsigned preset) {
    if (preset >= kLookPresets.size()) {
        logError("Invalid camera look preset: %d", static_cast<int>(preset));
        return;
    }
    const Pose pose = readPose();
    const float distance = length(pose.target - pose.position);
    if (distance == 0.0f || !std::isfinite(distance)) return;
    writeTarget(pose.position + kLookPresets[preset].axis * distance);
    writeUp(kLookPresets[preset].up);
    nodeaccess::notifyUpdate();
}

}  // namespace Veltra
