// The render settings a kernel reads from "cuParams", decoded once per launch from the 888-byte block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Integration modes at offset 0.
enum IntegrationMode : uint32_t {
    INTEGRATION_PMC = 0,
    INTEGRATION_PATH = 1,           // path tracing, info channels and the material preview
    INTEGRATION_DIRECT = 2,         // direct lighting without GI
    INTEGRATION_DIRECT_AO = 3,      // direct lighting with ambient occlusion
    INTEGRATION_DIRECT_DIFFUSE = 4  // direct lighting with diffuse GI
};

struct KernelParams {
    uint32_t integrationMode = INTEGRATION_PATH;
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
    // The slice's pixels: its size and its offset in the film.
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    uint32_t tileOffset[2] = {0, 0};
    // The film the camera rays cover ("cuFilm" bytes 0-7, set by the kernel that reads the film); 0 x 0: the
    // slice is the whole film.
    uint32_t filmWidth = 0;
    uint32_t filmHeight = 0;
    // Samples of the slice, all pixels together.
    uint32_t sliceSamples = 0;
    uint32_t subsampling = 1;
    uint16_t layerId = 0;
    bool layerInvert = false;
    uint32_t layerMode = 0;
    // Direct lighting: the bounces of each kind a path may take, and ambient occlusion's reach and ambient
    // texture (0xFFFE none).
    int32_t specularDepth = 8;
    int32_t glossyDepth = 8;
    int32_t diffuseDepth = 0;
    float aoDistance = 1.0f;
    uint16_t aoTexture = 0xFFFE;
    // Info channels: the channel bits to render (0x8000 the wireframe), the UV set (0-2), the reach and
    // alpha shadows of the occlusion channel, the back-face highlight and whether bump maps bend the shading
    // normal; the opacity below which surfaces are passed through.
    uint32_t infoChannels = 0;
    int32_t infoUvSet = 0;
    float infoAoDistance = 1.0f;
    bool infoAoAlphaShadows = false;
    bool infoHighlightBackfaces = false;
    bool infoBump = true;
    float infoOpacity = 0.0f;
    // Material preview: the preview object (1 and 3 show a texture) and its size.
    int32_t previewObjectType = 0;
    float previewSize = 1.0f;
    // Seed of the sample scrambles: 0 with static noise, else the first word of the table at offset 476.
    uint32_t seed = 0;
    // The sample indices of the slice's samples per pixel (at most 64).
    uint32_t sampleIndices[64] = {};

    // PMC: the weight of direct light in the chains' importance, the rejections in a row after which a
    // proposal is taken, the mean importance of the image (0 until the bootstrap is done), whether the
    // slice bootstraps and which round. The host draws each pass's step kind (kCamera's second parameter).
    float directLightImportance = 1.0f;
    int32_t maxRejects = 0;
    float luminanceNormalisation = 0.0f;
    bool bootstrapping = false;
    uint32_t bootstrapIteration = 0;
};

inline constexpr size_t kKernelParamsBytes = 888;

// Decodes a "cuParams" block of kKernelParamsBytes bytes.
KernelParams decodeKernelParams(const std::byte* block);

}  // namespace Veltra::kernels
