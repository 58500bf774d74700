// Registration of the utility kernels: colour tables, prefix sums, the environment distribution, tonemapping
// and the white point, bloom and glare, baked-texture padding and the queue bookkeeping.
#include "program/KernelGroups.h"
#include "utility/UtilityGroups.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

void registerUtilityKernels(KernelRegistrar& registrar) {
    registerColourTableKernels(registrar);
    registerPrefixSumKernels(registrar);
    registerEnvironmentCdfKernels(registrar);
    registerTonemapKernels(registrar);
    registerPostProcessKernels(registrar);
    registerPaddingKernels(registrar);
    registerQueueKernels(registrar);
}

}  // namespace Veltra::kernels
