// The render settings a kernel reads from "cuParams", decoded once per launch from the 888-byte block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Veltra::kernels {

struct KernelParams {
    uint32_t integrationMode = 1;
    float rayEpsilon = 1e-4f;
    float pathTermPower = 0.3f;
    // Radius of the pixel filter in pixels (0.5 x the filter size).
    float filterRadius = 0.5f;
    float causticBlur = 0.0f;
    float giClamp = 1e30f;
    int32_t maxDiffuseDepth = 4;
    int32_t maxGlossyDepth = 8;
    bool alphaChannel = false;
    bool alphaShadows = false;
    bool keepEnvironment = true;
    bool staticNoise = false;
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    // Samples of the slice, all pixels together.
    uint32_t sliceSamples = 0;
    uint32_t subsampling = 1;
    uint16_t layerId = 0;
    bool layerInvert = false;
    uint32_t layerMode = 0;
    // Seed of the sample scrambles: 0 with static noise, else the first word of the table at offset 476.
    uint32_t seed = 0;
    // The sample indices of the slice's samples per pixel (at most 64).
    uint32_t sampleIndices[64] = {};
    // The slice's tile offset in the film (x, y).
    uint32_t tileOffset[2] = {0, 0};

    // PMC: the weight of direct light in the chains' importance, the rejections in a row after which a
    // proposal is taken, the mean importance of the image (0 until the bootstrap is done), whether the
    // slice bootstraps and which round, and the probability of a large step.
    float directLightImportance = 1.0f;
    int32_t maxRejects = 0;
    float luminanceNormalisation = 0.0f;
    bool bootstrapping = false;
    uint32_t bootstrapIteration = 0;
    float largeStepProbability = 0.3f;
};

inline constexpr size_t kKernelParamsBytes = 888;

// Decodes a "cuParams" block of kKernelParamsBytes bytes.
KernelParams decodeKernelParams(const std::byte* block);

}  // namespace Veltra::kernels
