// The kernels' view of a launch's bound device data: "cuParams", "cu_cam", "cuGeo", the geometry, emitter,
// object layer and environment tables and the shader and spectral tables, read as plain arrays.
#pragma once

#include "cuda_driver/CpuKernels.h"
#include "kernels/scene/KernelScene.h"

namespace Veltra::kernels {

// The shader tables ("nodes_tex" .. "noiseperm_tex") and the spectral globals as bound.
void bindShadingTables(const CpuKernelLaunch& launch, ShadingTables& tables);

// The scene as the launch sees it, with camera as its camera block; false (with a fault) when something it
// needs is missing.
bool bindScene(const CpuKernelLaunch& launch, KernelScene& scene, devicedata::KernelCameraBlock& camera);

}  // namespace Veltra::kernels
