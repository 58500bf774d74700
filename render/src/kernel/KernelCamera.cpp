// Filling the kernel camera from the camera settings (frames, stereo eyes, motion deltas) and preparing its
// thin-lens pixel stepping and panoramic angles for a film resolution.
#include "render/kernel/KernelCamera.h"

#include <cmath>
#include <cstring>

#include "foundation/Log.h"
#include "nodes/ModelTypes.h"
#include "render/settings/CameraSettings.h"

namespace Veltra {

namespace {

using V3 = Vec3<float>;
constexpr float kDegToRad = 0.017453292f;
constexpr float kHalfPi = 1.5707963267948966f;

V3 cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A zero vector stays zero rather than turning into NaNs.
V3 normalized(const V3& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? v * (1.0f / length) : V3{0, 0, 0};
}

V3 load(const float* f) { return {f[0], f[1], f[2]}; }
void store(float* f, const V3& v) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}

void setFrame(devicedata::CameraFrame& frame, const V3& position, const V3& a0, const V3& a1, const V3& a2) {
    store(frame.position, position);
    store(frame.axis[0], a0);
    store(frame.axis[1], a1);
    store(frame.axis[2], a2);
}

// Modes 2 to 8 take the cube map axis order in fill; prepare computes angles only for modes 0 and
// 1.
bool isCubeMapMode(int32_t mode) { return mode >= 2 && mode <= 8; }

// World-to-camera transform of a frame: the inverse of the matrix whose columns are the frame's three axes,
// translation -inverse * position; 3 rows of 4. A singular frame gives all zeros.
void worldToCamera(const devicedata::CameraFrame& frame, float out[12]) {
    const float* c0 = frame.axis[0];
    const float* c1 = frame.axis[1];
    const float* c2 = frame.axis[2];
    // m[row][col] = axis[col][row]
    double m[3][3] = {{c0[0], c1[0], c2[0]}, {c0[1], c1[1], c2[1]}, {c0[2], c1[2], c2[2]}};
    // Worked out in double to limit cancellation in the cofactors. Only an exactly zero
    // determinant counts as singular.
    double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                 m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    std::memset(out, 0, 12 * sizeof(float));
    if (det == 0.0) return;
    double inv[3][3];
    inv[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    inv[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    inv[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    inv[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    inv[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    inv[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    inv[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    inv[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    inv[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    const float* p = frame.position;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[r * 4 + c] = static_cast<float>(inv[r][c]);
        out[r * 4 + 3] = static_cast<float>(-(inv[r][0] * p[0] + inv[r][1] * p[1] + inv[r][2] * p[2]));
    }
}

}  // namespace

// Clears the whole object bytewise, so its members must stay plain data. The frames then become
// the identity: forward +x, up +y, right +z, the same axis order that fill writes for cameras
// other than cube maps.
void KernelCamera::reset() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    device.type = devicedata::KERNEL_CAMERA_THIN_LENS;
    device.farClipDepth = 1e10f;
    for (auto& frame : device.frames) setFrame(frame, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    device.focalDepth = 1.0f;
    device.apertureEdge = 1.0f;
    store(device.leftFilter, {1.0f, 0.0f, 0.812f});
    store(device.rightFilter, {0.0f, 1.0f, 0.188f});
    device.constant68 = 68.0f;
    device.constant72 = 72.0f;
    orthographicScale = 1.0f;
    stereoMode = 1;
}

// Rebuilds the camera from scratch; nothing of the previous settings survives the reset. Values
// that depend on the film size are left to prepare, which has to run afterwards.
void KernelCamera::fill(const CameraSettingsData& s) {
    reset();
    stereoDistance = s.stereoDistance;
    const bool stereo = s.stereoOutput != STEREO_OUTPUT_DISABLED;
    // Pixel aspect is applied by stretching the up axis. The panoramic and invalid cases set it
    // back to 1.
    float upScale = s.pixelAspectRatio;
    switch (s.cameraType) {
        case NT_CAM_PANORAMIC:
            device.type = devicedata::KERNEL_CAMERA_PANORAMIC;
            device.endOrMode.panoramic.cameraMode = s.cameraMode;
            device.nearClipDepth = s.nearClipDepth;
            device.farClipDepth = s.farClipDepth;
            device.endOrMode.panoramic.halfStereoDistance = s.stereoDistance * 0.5f;
            device.endOrMode.panoramic.stereoDistanceFalloff = s.stereoDistFalloff;
            device.endOrMode.panoramic.sinStereoCutoffLatitude = std::sin(s.stereoCutoffLatitude * kDegToRad);
            upScale = 1.0f;
            break;
        case NT_CAM_THINLENS:
            device.type = devicedata::KERNEL_CAMERA_THIN_LENS;
            device.orthographic = s.orthographic ? 1 : 0;
            orthographicScale = s.scale;
            device.nearClipDepth = s.nearClipDepth;
            device.farClipDepth = s.farClipDepth;
            stereoMode = s.stereoMode;
            break;
        case NT_CAM_BAKING:
            device.type = devicedata::KERNEL_CAMERA_BAKING;
            device.endOrMode.baking.bakeFromPosition = s.bakeFromPosition ? 1 : 0;
            device.endOrMode.baking.backfaceCulling = s.bakeBackfaceCulling ? 1 : 0;
            device.endOrMode.baking.bakeOutwards = s.bakeOutwards ? 1 : 0;
            device.endOrMode.baking.uvBoxMin[0] = s.bakingUvBoxMin.x;
            device.endOrMode.baking.uvBoxMin[1] = s.bakingUvBoxMin.y;
            device.endOrMode.baking.uvBoxSize[0] = s.bakingUvBoxSize.x;
            device.endOrMode.baking.uvBoxSize[1] = s.bakingUvBoxSize.y;
            device.nearClipDepth = 0.0f;
            device.farClipDepth = 1e10f;
            break;
        // An unknown type is logged but not fatal: the camera remains the thin lens set by reset,
        // with reset's clip depths, and the rest of fill still runs.
        default:
            logErrorLine(std::string("Invalid camera node type"));
            upScale = 1.0f;
            break;
    }
    device.stereoOutput = s.stereoOutput;

    // Has to follow the switch, which stores the camera type and mode.
    const bool cubeMap = isPanoramic() && isCubeMapMode(device.endOrMode.panoramic.cameraMode);
    // Builds the frames of both eyes for one moment in time. It is called for the start and, with
    // motion, for the end. If target equals position, forward and right become zero vectors, and
    // worldToCamera then yields zeros.
    auto placeEyes = [&](const V3& position, const V3& target, const V3& upIn, int eye1, int eye2) {
        V3 forward = normalized(target - position);
        V3 right = normalized(cross(forward, upIn));
        // With perspective correction the given up vector is kept as it is, neither made
        // perpendicular to forward nor normalised, so its length affects the vertical scale.
        V3 up = s.perspectiveCorrection ? upIn : normalized(cross(right, forward));
        up = up * upScale;
        // Cube maps store right, up, backward instead of forward, up, right. Both orders are
        // right-handed: the first axis crossed with the second points along the third.
        V3 a0 = cubeMap ? right : forward;
        V3 a2 = cubeMap ? -forward : right;
        // Panoramic eyes share one frame, and their separation is carried by halfStereoDistance
        // instead. Without stereo the second eye keeps the identity frame from reset.
        if (isPanoramic() || !stereo) {
            setFrame(device.frames[eye1], position, a0, up, a2);
            if (stereo) device.frames[eye2] = device.frames[eye1];
        } else {
            // Each eye moves half the distance from the centre: 0.06 puts eye 1 at -0.03 and eye 2
            // at +0.03 along right.
            V3 offset = right * (s.stereoDistance * 0.5f);
            setFrame(device.frames[eye1], position - offset, a0, up, a2);
            setFrame(device.frames[eye2], position + offset, a0, up, a2);
        }
    };
    placeEyes(s.position, s.target, s.up, devicedata::FRAME_START_EYE1, devicedata::FRAME_START_EYE2);
    if (s.hasMotion) {
        placeEyes(s.positionEnd, s.targetEnd, s.upEnd, devicedata::FRAME_END_EYE1, devicedata::FRAME_END_EYE2);
        halfFovEnd = s.fovEnd * kDegToRad * 0.5f;
        // Relies on the two eye indices being adjacent for both start and end. Without stereo, eye
        // 2 has identity frames at both times, so its delta is zero.
        for (int eye = 0; eye < 2; ++eye) {
            float start[12], end[12];
            worldToCamera(device.frames[devicedata::FRAME_START_EYE1 + eye], start);
            worldToCamera(device.frames[devicedata::FRAME_END_EYE1 + eye], end);
            // The difference is taken between the inverse matrices, entry by entry, so start plus
            // the full delta gives the end transform.
            for (int i = 0; i < 12; ++i) device.motionDelta[eye][i] = end[i] - start[i];
        }
    }
    device.motion = s.hasMotion ? 1 : 0;

    device.halfFov = s.fov * kDegToRad * 0.5f;
    device.distortion = s.distortion;
    // Scaled before the next line uses it. An aperture of 10 with an aspect ratio of 2 gives 0.1
    // here and 0.2 for apertureAspect, which is then divided by the pixel aspect unless that is
    // zero.
    device.aperture = s.aperture * 0.01f;
    device.apertureAspect = device.aperture * s.apertureAspectRatio;
    if (s.pixelAspectRatio != 0.0f) device.apertureAspect /= s.pixelAspectRatio;
    device.apertureEdge = s.apertureEdge;
    device.focalDepth = s.focalDepth;
    device.noBakingPadding = s.noBakingPadding ? 1 : 0;
    lensShift[0] = s.lensShift.x;
    lensShift[1] = s.lensShift.y;
    halfFovY = s.fovY * kDegToRad * 0.5f;
    // No real film has size 0 by 0, so the next prepare with a real size recomputes the stepping.
    preparedSize[0] = preparedSize[1] = 0;

    // Without stereo the filters keep reset's defaults and eyeShift stays zero.
    if (stereo) {
        store(device.leftFilter, s.leftFilter);
        store(device.rightFilter, s.rightFilter);
        // Sideways shift per unit of forward distance that makes both views meet at the focal
        // depth. A stereo distance of 0.06 and a focal depth of 3 give 0.01, which over 3 units
        // cancels the 0.03 eye offset.
        eyeShift = s.focalDepth != 0.0f ? s.stereoDistance * 0.5f / s.focalDepth : 0.0f;
    }
}

// Cached by size alone: repeating the last size returns at once. Camera changes must therefore go
// through fill, which clears the remembered size.
const KernelCamera& KernelCamera::prepare(uint32_t width, uint32_t height) {
    if (width == preparedSize[0] && height == preparedSize[1]) return *this;
    device.filmSize[0] = width;
    device.filmSize[1] = height;
    preparedSize[0] = width;
    preparedSize[1] = height;
    // An empty film would divide by zero below. The size is recorded, but the stepping stays as it
    // was.
    if (width == 0 || height == 0) return *this;
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);

    if (device.type == devicedata::KERNEL_CAMERA_THIN_LENS) {
        const bool perspective = !device.orthographic;
        float aspectWidth = W;
        // Corrects the height-to-width ratio for the part of the film one eye gets. On a 1000 by
        // 1000 film, over-under leaves 1000 by 500 per eye, so v becomes 0.5 t; side by side
        // leaves 500 by 1000 and v becomes 2 t.
        if (device.stereoOutput == STEREO_OUTPUT_OVER_UNDER) aspectWidth = 2.0f * W;
        if (device.stereoOutput == STEREO_OUTPUT_SIDE_BY_SIDE) aspectWidth = 0.5f * W;
        const bool stereo = device.stereoOutput != STEREO_OUTPUT_DISABLED;
        auto step = [&](const devicedata::CameraFrame& frame, float halfFov, devicedata::CameraPixelStepping& out,
                        float shift) {
            // Half the image width: at distance 1 along forward for perspective, or half the
            // orthographic scale in scene units. The field of view is thus horizontal, and the
            // height follows from the aspect.
            const float t = perspective ? std::tan(halfFov) : 0.5f * orthographicScale;
            const float v = t * H / aspectWidth;
            const V3 forward = load(frame.axis[0]);
            const V3 up = load(frame.axis[1]);
            const V3 right = load(frame.axis[2]);
            // Perspective stepping yields directions relative to the eye, while orthographic
            // stepping yields points on the plane through the camera position.
            const V3 reference = perspective ? forward : load(frame.position);
            const V3 du = right * (2.0f * t / W);
            // Negative because rows run downwards from the top.
            const V3 dv = up * (-2.0f * v / H);
            // The half steps land on the centre of the first pixel. With t = 1, a width of 4 and
            // no lens shift, du is 0.5 and the centres run from -0.75 to 0.75. A lens shift of 0.5
            // moves the window by half the image, rightwards or upwards.
            V3 topLeft = reference + up * (v * (1.0f + 2.0f * lensShift[1])) -
                         right * (t * (1.0f - 2.0f * lensShift[0])) + du * 0.5f + dv * 0.5f;
            topLeft = topLeft + right * shift;
            store(out.topLeft, topLeft);
            store(out.column, du);
            store(out.row, dv);
        };
        // Other stereo modes keep the two views parallel, apart by position only.
        const float shift = (stereo && stereoMode == 1) ? eyeShift : 0.0f;
        step(device.frames[devicedata::FRAME_START_EYE1], device.halfFov, device.thinLensStart[0], shift);
        // The opposite sign mirrors eye 1, so the two views converge.
        if (stereo) step(device.frames[devicedata::FRAME_START_EYE2], device.halfFov, device.thinLensStart[1], -shift);
        if (device.motion) {
            // Uses the end field of view, so a zoom during the exposure is kept along with the
            // movement.
            step(device.frames[devicedata::FRAME_END_EYE1], halfFovEnd, device.endOrMode.thinLensEnd[0], shift);
            if (stereo)
                step(device.frames[devicedata::FRAME_END_EYE2], halfFovEnd, device.endOrMode.thinLensEnd[1], -shift);
        }
    } else if (device.type == devicedata::KERNEL_CAMERA_PANORAMIC) {
        float* p = device.panoramic;
        const int32_t mode = device.endOrMode.panoramic.cameraMode;
        // Start angles and steps per pixel across and down. With 360 by 180 degrees, p[1] starts
        // at 0 and H steps of pi / H span half a turn.
        if (mode == 0) {
            p[0] = device.halfFov + kHalfPi;
            p[1] = kHalfPi - halfFovY;
            p[2] = 2.0f * device.halfFov / W;
            p[3] = 2.0f * halfFovY / H;
        } else if (mode == 1) {
            p[0] = device.halfFov + kHalfPi;
            p[4] = std::tan(halfFovY);
            p[2] = 2.0f * device.halfFov / W;
            p[5] = -2.0f * std::tan(halfFovY) / H;
        }
    }
    return *this;
}

}  // namespace Veltra
