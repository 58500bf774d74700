// Rays of the baking camera: film position (x, y) of a w x h film stands for the UV point
// (box min u + x / w * box size u, box min v + (1 - y / h) * box size v), so the film shows the texture as an
// image with v = 1 at the top. The UV-space hierarchy names the triangle under it; the camera ray then ends on
// that surface point: along minus the geometric normal from just above it, or from the baking position when
// bake-from-position is set (a surface facing away from it is black with backface culling). Reverted baking
// flips the ray: it leaves the point along the normal, so the surface looks out like a lens. A film position
// outside every UV triangle is not covered: its samples do not count.
#pragma once

#include "kernels/camera/CameraRays.h"
#include "kernels/scene/KernelScene.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

CameraRay generateBakingRay(const KernelScene& scene, uint32_t width, uint32_t height, const CameraSample& sample);

}  // namespace Veltra::kernels
