// Ray generation for the thin-lens and panoramic cameras.
#include "kernels/camera/CameraRays.h"

#include <algorithm>

#include "sampling/ConcentricDisc.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

struct EyeView {
    Vec3f position, forward, up, right;
    Vec3f topLeft, column, row;
};

Vec3f lerp(const Vec3f& a, const Vec3f& b, float t) { return a + (b - a) * t; }

EyeView eyeAt(const devicedata::KernelCameraBlock& c, int eye, float time) {
    const devicedata::CameraFrame& start = c.frames[eye == 0 ? devicedata::FRAME_START_EYE1 : devicedata::FRAME_START_EYE2];
    EyeView v;
    v.position = loadVec3(start.position);
    v.forward = loadVec3(start.axis[0]);
    v.up = loadVec3(start.axis[1]);
    v.right = loadVec3(start.axis[2]);
    const devicedata::CameraPixelStepping& s = c.thinLensStart[eye];
    v.topLeft = loadVec3(s.topLeft), v.column = loadVec3(s.column), v.row = loadVec3(s.row);
    if (c.motion && time > 0.0f) {
        const devicedata::CameraFrame& end = c.frames[eye == 0 ? devicedata::FRAME_END_EYE1 : devicedata::FRAME_END_EYE2];
        v.position = lerp(v.position, loadVec3(end.position), time);
        v.forward = lerp(v.forward, loadVec3(end.axis[0]), time);
        v.up = lerp(v.up, loadVec3(end.axis[1]), time);
        v.right = lerp(v.right, loadVec3(end.axis[2]), time);
        if (c.type == devicedata::KERNEL_CAMERA_THIN_LENS) {
            const devicedata::CameraPixelStepping& e = c.endOrMode.thinLensEnd[eye];
            v.topLeft = lerp(v.topLeft, loadVec3(e.topLeft), time);
            v.column = lerp(v.column, loadVec3(e.column), time);
            v.row = lerp(v.row, loadVec3(e.row), time);
        }
    }
    return v;
}

CameraRay thinLensRay(const devicedata::KernelCameraBlock& c, const EyeView& v, Vec2f film, const CameraSample& s) {
    CameraRay ray;
    // The stepping names pixel centres; film positions count from the top-left corner.
    const Vec3f onPlane = v.topLeft + v.column * (film.x - 0.5f) + v.row * (film.y - 0.5f);
    const Vec3f forward = normalize(v.forward);
    if (c.orthographic) {
        ray.origin = onPlane;
        ray.direction = forward;
    } else {
        ray.origin = v.position;
        Vec3f direction = onPlane;
        if (c.aperture > 0.0f) {
            // Points at the focal depth stay sharp: the ray from a lens point aims at where the pinhole ray
            // crosses the plane of focus.
            const float along = dot(direction, forward);
            const Vec3f focus = v.position + direction * (c.focalDepth / std::max(along, 1e-8f));
            const Vec2f d = concentricDisc(s.lens.x, s.lens.y);
            ray.origin = v.position + normalize(v.right) * (d.x * c.aperture) +
                         normalize(v.up) * (d.y * c.apertureAspect);
            direction = focus - ray.origin;
        }
        ray.direction = normalize(direction);
    }
    const float cosine = std::max(dot(ray.direction, forward), 1e-8f);
    ray.tMin = std::max(0.0f, c.nearClipDepth) / cosine;
    ray.tMax = c.farClipDepth > 0.0f ? c.farClipDepth / cosine : 1e30f;
    ray.depthPerDistance = cosine;
    ray.valid = true;
    return ray;
}

// The world direction of a panoramic film position in its eye's image of width x height pixels.
bool panoramicDirection(const devicedata::KernelCameraBlock& c, const EyeView& v, Vec2f film, uint32_t width,
                        uint32_t height, Vec3f& direction) {
    const int mode = c.endOrMode.panoramic.cameraMode;
    if (mode == 0 || mode == 1) {
        const Vec3f forward = normalize(v.forward), up = normalize(v.up), right = normalize(v.right);
        const float phi = c.panoramic[0] - film.x * c.panoramic[2];
        if (mode == 0) {
            const float theta = c.panoramic[1] + film.y * c.panoramic[3];
            const float s = std::sin(theta);
            direction = (right * std::cos(phi) + forward * std::sin(phi)) * s + up * std::cos(theta);
        } else {
            const float height = c.panoramic[4] + film.y * c.panoramic[5];
            direction = right * std::cos(phi) + forward * std::sin(phi) + up * height;
        }
        direction = normalize(direction);
        return true;
    }
    if (mode < 2 || mode > 8 || width == 0 || height == 0) return false;
    // Cube maps: the frame holds right, up and backward. Mode 2 is a strip of six square faces in the order
    // +X, -X, +Y, -Y, +Z, -Z; modes 3 to 8 fill the image with one face.
    int face = mode - 3;
    float x = film.x, faceWidth = float(width);
    if (mode == 2) {
        faceWidth = float(width) / 6.0f;
        face = std::clamp(int(film.x / faceWidth), 0, 5);
        x = film.x - float(face) * faceWidth;
    }
    const float s = 2.0f * x / faceWidth - 1.0f, t = 2.0f * film.y / float(height) - 1.0f;
    const Vec3f local = cubeFaceDirection(face, s, t);
    // Read in the default order, the frame's axes are right (as forward), up, backward (as right).
    direction = normalize(v.forward * local.x + v.up * local.y + v.right * local.z);
    return true;
}

CameraRay panoramicRay(const devicedata::KernelCameraBlock& c, const EyeView& v, int eye, Vec2f film,
                       uint32_t width, uint32_t height) {
    CameraRay ray;
    Vec3f direction;
    if (!panoramicDirection(c, v, film, width, height, direction)) return ray;
    ray.origin = v.position;
    ray.direction = direction;
    if (c.stereoOutput != 0) {
        // Stereo panoramas: each direction's eye sits beside the centre, across the direction's horizontal
        // part, by half the eye distance times cos(latitude)^falloff; latitudes beyond the cut-off are black.
        const devicedata::CameraPanoramicMode& p = c.endOrMode.panoramic;
        const Vec3f up = normalize(v.up);
        const float sinLatitude = dot(direction, up);
        if (std::fabs(sinLatitude) > p.sinStereoCutoffLatitude) return ray;
        const Vec3f horizontal = direction - up * sinLatitude;
        const float cosLatitude = length(horizontal);
        if (cosLatitude > 1e-6f) {
            const Vec3f across = normalize(cross(horizontal * (1.0f / cosLatitude), up));
            const float offset = p.halfStereoDistance * std::pow(cosLatitude, std::max(p.stereoDistanceFalloff, 0.0f));
            ray.origin = ray.origin + across * (eye == 0 ? -offset : offset);
        }
    }
    ray.tMin = std::max(0.0f, c.nearClipDepth);
    ray.tMax = c.farClipDepth > 0.0f ? c.farClipDepth : 1e30f;
    ray.valid = true;
    return ray;
}

}  // namespace

Vec3f cubeFaceDirection(int face, float s, float t) {
    switch (face) {
        case 0: return {1.0f, -t, -s};
        case 1: return {-1.0f, -t, s};
        case 2: return {s, 1.0f, t};
        case 3: return {s, -1.0f, -t};
        case 4: return {s, -t, 1.0f};
        default: return {-s, -t, -1.0f};
    }
}

int selectCameraEye(const devicedata::KernelCameraBlock& c, uint32_t width, uint32_t height, const CameraSample& s,
                    Vec2f& film, Rgb& weight) {
    film = s.film;
    switch (c.stereoOutput) {
        case 2:
            return 1;
        case 3: {  // side by side: each half of the width shows one eye over the whole view
            const float half = 0.5f * float(width);
            const int eye = film.x >= half ? 1 : 0;
            film.x = (film.x - (eye ? half : 0.0f)) * 2.0f;
            return eye;
        }
        case 4: {  // anaglyphic: both eyes, each through its filter
            const int eye = s.eye < 0.5f ? 0 : 1;
            const float* filter = eye ? c.rightFilter : c.leftFilter;
            weight = Rgb{filter[0], filter[1], filter[2]} * 2.0f;
            return eye;
        }
        case 5: {  // over-under: the top half is the first eye
            const float half = 0.5f * float(height);
            const int eye = film.y >= half ? 1 : 0;
            film.y = (film.y - (eye ? half : 0.0f)) * 2.0f;
            return eye;
        }
        default:
            return 0;
    }
}

CameraRay generateCameraRay(const devicedata::KernelCameraBlock& camera, uint32_t width, uint32_t height,
                            const CameraSample& sample) {
    Vec2f film;
    Rgb weight{1, 1, 1};
    const int eye = selectCameraEye(camera, width, height, sample, film, weight);
    const float time = camera.motion ? sample.time : 0.0f;
    const EyeView view = eyeAt(camera, eye, time);
    CameraRay ray;
    if (camera.type == devicedata::KERNEL_CAMERA_THIN_LENS)
        ray = thinLensRay(camera, view, film, sample);
    else if (camera.type == devicedata::KERNEL_CAMERA_PANORAMIC)
        ray = panoramicRay(camera, view, eye, film, width, height);
    ray.time = time;
    ray.weight = weight;
    return ray;
}

}  // namespace Veltra::kernels
