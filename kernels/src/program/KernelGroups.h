// The kernel groups of the CPU program. Each group registers the bodies it has written; every kernel name that
// no group registers gets a stand-in whose launch fails (719).
#pragma once

#include "program/KernelRegistrar.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Colour tables, prefix sums, environment distribution, tonemapping, post-processing, padding and the queue
// bookkeeping (kernels/src/utility/).
void registerUtilityKernels(KernelRegistrar& registrar);
// The path-tracing kernels: camera, extension, lighting, sorting, wireframe, Metropolis and the trace kernels.
void registerRenderKernels(KernelRegistrar& registrar);
// Picking and the material and texture previews.
void registerPickAndPreviewKernels(KernelRegistrar& registrar);
// The deep-image kernels.
void registerDeepKernels(KernelRegistrar& registrar);

}  // namespace Veltra::kernels
