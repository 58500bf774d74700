// Utility kernel families whose bodies are not written yet: they register nothing, so their launches fail.
#include "utility/UtilityGroups.h"

namespace Veltra::kernels {

void registerColourTableKernels(KernelRegistrar&) {}

}  // namespace Veltra::kernels
