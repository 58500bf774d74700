// Stand-ins for the kernel groups that are not written yet: they register nothing, so the program's launch
// failure covers their kernels. Each definition moves to its group's own file when the group is written.
#include "program/KernelGroups.h"

namespace Veltra::kernels {

void registerDeepKernels(KernelRegistrar&) {}

}  // namespace Veltra::kernels
