// The registration functions of the utility kernel families; registerUtilityKernels calls them all.
#pragma once

#include "program/KernelRegistrar.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

void registerColourTableKernels(KernelRegistrar& registrar);
void registerPrefixSumKernels(KernelRegistrar& registrar);
void registerEnvironmentCdfKernels(KernelRegistrar& registrar);
void registerTonemapKernels(KernelRegistrar& registrar);
void registerPostProcessKernels(KernelRegistrar& registrar);
void registerPaddingKernels(KernelRegistrar& registrar);
void registerQueueKernels(KernelRegistrar& registrar);

}  // namespace Veltra::kernels
