// The "cuParams" (888 bytes) and "cuImager" (216 bytes) offsets, shared with the kernels from
// render/devicedata/, and the channel type of each info pass that the tonemap kernels read.
#pragma once

#include <cstdint>

#include "render/devicedata/ImagerLayout.h"        // ImagerParamsLayout, shared with the kernels
#include "render/devicedata/KernelParamsLayout.h"  // KernelParamsLayout, shared with the kernels

namespace Veltra {

// Channel type of an info pass for the tonemap kernels: by pass id (1000 and up, ids above 1024 give 1), or by
// the info channel index of the info-channel kernel (id - 1000). 0 for an id below the info passes.
uint32_t infoPassChannelType(uint32_t passId);
uint32_t infoChannelType(uint32_t channel);

}  // namespace Veltra
