// Camera rays from the camera block "cu_cam": the thin lens (perspective or orthographic, depth of field
// through the aperture disc focused at the focal depth), the panoramic modes (spherical, cylindrical and the
// cube maps), the stereo eyes (with the per-direction eye offset of stereo panoramas) and the shutter time
// for motion blur. Baking cameras need the scene (kernels/camera/BakingCamera.h).
#pragma once

#include <cstdint>

#include "kernels/scene/KernelMath.h"
#include "render/devicedata/CameraLayout.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

struct CameraSample {
    Vec2f film;    // position on the film in pixels of the full film, (0, 0) the top-left corner of the image
    Vec2f lens;    // [0,1)^2
    float time;    // [0,1): shutter open to close
    float eye;     // [0,1): picks the eye of anaglyphic output
};

struct CameraRay {
    Vec3f origin;
    Vec3f direction;  // unit
    float tMin = 0;
    float tMax = 1e30f;
    float time = 0;
    Rgb weight{1, 1, 1};  // the eye's filter colour for anaglyphic output
    // Camera depth per unit of distance along the ray: the cosine to the view axis for the thin lens (its
    // depth is measured along the axis), 1 for the panoramic modes (their depth is the distance).
    float depthPerDistance = 1.0f;
    bool valid = false;   // false: the sample sees nothing (black, transparent)
    bool covered = true;  // false: the sample does not count at this pixel (a baking texel outside the UVs)
};

// The ray through film position sample.film of a film of width x height pixels (the full film the camera block
// was prepared for).
CameraRay generateCameraRay(const devicedata::KernelCameraBlock& camera, uint32_t width, uint32_t height,
                            const CameraSample& sample);

// Which eye a film position belongs to, where it lies in that eye's image (in pixels of a width x height
// image), and the eye's filter weight.
int selectCameraEye(const devicedata::KernelCameraBlock& camera, uint32_t width, uint32_t height,
                    const CameraSample& sample, Vec2f& film, Rgb& weight);

// The camera-space direction (right, up, backward axes) of cube-map face `face` (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z,
// 5 -Z) at face coordinates s, t in [-1, 1] (s to the right, t down the image).
Vec3f cubeFaceDirection(int face, float s, float t);

}  // namespace Veltra::kernels
