// The PMC kernel (integration mode 0): primary-sample-space Metropolis light transport (Kelemen et al. 2002)
// over the path sampler, one Markov chain per chain slot of the work queue.
//
// While bootstrapping, kCamera traces one independent sample per path slot and keeps it in the slot's path
// state; kMltPrefixSum, kMltSelectSeedingSamples and kMltCopySeedingSamples then give the round's share of the
// chains a seed each, picked in proportion to the samples' importance, and leave the round's importance sum at
// the start of the report buffer. Afterwards every pass of kCamera makes one mutation per chain (2 a large
// step, 1 a small one), accepts it by the Metropolis ratio and writes one splat per chain into the output
// planes, until the slice's mutation budget is spent. A chain's values and its splats carry the beauty film's
// channels (render/BeautyChannels.h), which the film's splat blend adds channel by channel.
#pragma once

#include <cstdint>

#include "cuda_driver/CpuKernels.h"
#include "kernels/scene/KernelScene.h"
#include "program/KernelRegistrar.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// kCamera's passes in integration mode 0 over the launch's chains; returns the samples dropped because their
// value was not finite.
uint64_t renderPmcPass(const CpuKernelLaunch& launch, const CpuBlockRange& blocks, const KernelScene& scene,
                       int32_t mutation);

// kPrepareIntegration (a slice starts: every chain's mutation count of the slice is cleared) and the three
// seeding kernels.
void registerPmcKernels(KernelRegistrar& registrar);

}  // namespace Veltra::kernels
