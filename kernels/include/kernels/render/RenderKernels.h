// The render kernels of the CPU program: kCamera renders every sample of the slice at once through the path
// sampler and leaves every queue empty, so the host's loops download at the first report; the other queue and
// trace kernels of the render loops exist and do nothing. They register with the program's other groups
// (registerRenderKernels in program/KernelGroups.h).
#pragma once

#include <cstdint>

namespace Veltra::kernels {

// Samples dropped by kCamera because their value was not finite, since the process started (one count for both
// builds of the kernels).
uint64_t droppedCameraSamples();
void addDroppedCameraSamples(uint64_t count);

}  // namespace Veltra::kernels
