// The kernels' view of a launch's bound device data: "cuParams", "cu_cam", "cuGeo", the geometry tables (data
// textures in texture modes 0 and 1, the addresses in "cuGeo" in mode 2), the emitter, object layer,
// UV-hierarchy and voxel-grid volume tables, both environments with their sun-and-sky blocks, and the shader
// tables with the images and the spectral tables, read as plain arrays.
#pragma once

#include <vector>

#include "cuda_driver/CpuKernels.h"
#include "kernels/EnvironmentRadiance.h"
#include "kernels/scene/KernelScene.h"
#include "spectral/SharedSpectralResponses.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Image references per kind ("image_texture_32RGBA_", "_8Y_", "_64RGBA_", "_16Y_" + index).
inline constexpr uint32_t kImageReferenceCounts[4] = {144, 68, 10, 10};

// What the views of a bound scene point into besides device memory; it lives as long as they are used.
struct SceneStorage {
    devicedata::KernelCameraBlock camera{};
    ImageView referenceImages[144 + 68 + 10 + 10];
    std::vector<ImageView> pointerImages;
    std::vector<int32_t> instanceBlocks;
    std::shared_ptr<const SpectralResponses> spectralResponses;  // of the bound colour tables
};

// The shader tables ("nodes_tex" .. "noiseperm_tex"), the images (the references bound from index 0 on, the
// entries of "imageptr_tex" resolved once) and the spectral globals as bound.
void bindShadingTables(const CpuKernelLaunch& launch, ShadingTables& tables, SceneStorage& storage);

// The scene as the launch sees it; false (with a fault) when something it needs is missing.
bool bindScene(const CpuKernelLaunch& launch, KernelScene& scene, SceneStorage& storage);

// The environment source of the distribution kernels: the sky part (texture or daylight sky, without the sun)
// of the environment block with the launch's shader tables, images and "cuSunSky".
bool evaluateEnvironmentRows(const CpuKernelLaunch& launch, const EnvironmentSamplingParams& environment,
                             const EnvironmentRow& rows, float* rgb);

}  // namespace Veltra::kernels
