// Camera rays from the camera block "cu_cam": the thin lens (perspective or orthographic, depth of field
// through the aperture disc focused at the focal depth), the spherical and cylindrical panoramic modes, the
// stereo eyes and the shutter time for motion blur.
#pragma once

#include <cstdint>

#include "kernels/scene/KernelMath.h"
#include "render/devicedata/CameraLayout.h"

namespace Veltra::kernels {

struct CameraSample {
    Vec2f film;    // position on the film in pixels, (0, 0) the top-left corner of the image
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
    bool valid = false;
};

// The ray through film position sample.film of a film of width x height pixels.
CameraRay generateCameraRay(const devicedata::KernelCameraBlock& camera, uint32_t width, uint32_t height,
                            const CameraSample& sample);

}  // namespace Veltra::kernels
