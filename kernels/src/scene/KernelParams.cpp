// Decoding of the "cuParams" block by the offsets the host writes it with.
#include "kernels/scene/KernelParams.h"

#include <algorithm>

#include "kernels/scene/KernelMath.h"
#include "render/devicedata/KernelParamsLayout.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Copies the host's raw parameter block into a KernelParams field by field, then pulls values that
// would upset later arithmetic or loops into range. The reads come first and nearly all repairs
// last, working on the decoded copy, so the block itself is never written. Fields read under
// integration mode 0 keep the initial values of KernelParams in any other mode. No size is passed
// or checked: the block must reach past the last offset read.
KernelParams decodeKernelParams(const std::byte* block) {
    namespace L = Veltra::KernelParamsLayout;
    KernelParams p;
    p.integrationMode = loadAs<uint32_t>(block + L::integrationMode);
    p.rayEpsilon = loadAs<float>(block + L::rayEpsilon);
    p.pathTermPower = loadAs<float>(block + L::pathTermPower);
    p.filterRadius = loadAs<float>(block + L::halfFilterSize);
    p.causticBlur = loadAs<float>(block + L::causticBlur);
    p.giClamp = loadAs<float>(block + L::giClamp);
    p.maxDiffuseDepth = loadAs<int32_t>(block + L::maxDiffuseDepth);
    p.maxGlossyDepth = loadAs<int32_t>(block + L::maxGlossyDepth);
    p.alphaChannel = loadAs<uint8_t>(block + L::alphaChannel) != 0;
    p.alphaShadows = loadAs<uint8_t>(block + L::alphaShadows) != 0;
    p.keepEnvironment = loadAs<uint8_t>(block + L::keepEnvironment) != 0;
    p.staticNoise = loadAs<uint8_t>(block + L::staticNoise) != 0;
    p.imageWidth = loadAs<uint32_t>(block + L::imageWidth);
    p.imageHeight = loadAs<uint32_t>(block + L::imageHeight);
    // One 64-bit word carries both offsets, low half first: 0x0000000200000001 gives {1, 2}.
    const uint64_t tileOffset = loadAs<uint64_t>(block + L::sliceValue160);
    p.tileOffset[0] = uint32_t(tileOffset), p.tileOffset[1] = uint32_t(tileOffset >> 32);
    p.sliceSamples = loadAs<uint32_t>(block + L::sliceSamples);
    // A stored 0 becomes 1, so readers can count on a step of at least 1.
    p.subsampling = std::max<uint32_t>(1, loadAs<uint32_t>(block + L::subsampling));
    p.layerId = loadAs<uint16_t>(block + L::layerId);
    p.layerInvert = loadAs<uint8_t>(block + L::layerInvert) != 0;
    p.layerMode = loadAs<uint32_t>(block + L::layerMode);
    p.specularDepth = loadAs<int32_t>(block + L::specularDepth);
    p.glossyDepth = loadAs<int32_t>(block + L::glossyDepth);
    p.diffuseDepth = loadAs<int32_t>(block + L::diffuseDepth);
    p.aoDistance = loadAs<float>(block + L::aoDistance);
    p.aoTexture = loadAs<uint16_t>(block + L::aoTexture);
    p.infoChannels = loadAs<uint32_t>(block + L::infoChannelFlag);
    p.infoUvSet = loadAs<int32_t>(block + L::infoUvSet);
    p.infoAoDistance = loadAs<float>(block + L::infoAoDistance);
    // This flag and the next hold only for a byte of exactly 1, unlike the != 0 tests elsewhere:
    // 0xFF reads as off here.
    p.infoAoAlphaShadows = loadAs<uint8_t>(block + L::infoAoAlphaShadows) == 1;
    p.infoHighlightBackfaces = loadAs<uint8_t>(block + L::infoHighlightBackfaces) == 1;
    p.infoBump = loadAs<uint8_t>(block + L::infoBump) != 0;
    p.infoOpacity = loadAs<float>(block + L::infoOpacity);
    p.previewObjectType = loadAs<int32_t>(block + L::previewObjectType);
    p.previewSize = loadAs<float>(block + L::previewSize);
    // Static noise pins the seed to 0, so that flag must be decoded before this line.
    p.seed = p.staticNoise ? 0u : loadAs<uint32_t>(block + L::renderTable);
    std::memcpy(p.sampleIndices, block + L::sampleRatios, sizeof p.sampleIndices);
    if (p.integrationMode == 0) {
        p.directLightImportance = loadAs<float>(block + L::directLightImportance);
        p.maxRejects = loadAs<int32_t>(block + L::maxRejects);
        p.luminanceNormalisation = loadAs<float>(block + L::luminanceNormalisation);
        p.bootstrapping = loadAs<uint8_t>(block + L::bootstrapping) != 0;
        p.bootstrapIteration = loadAs<uint32_t>(block + L::bootstrapIteration);
        // The chains must still reach every part of the image, so direct light keeps a least weight.
        if (!std::isfinite(p.directLightImportance)) p.directLightImportance = 1.0f;
        // The non-finite test has to precede this: NaN compares false with both bounds and would
        // pass through the clamp. 0 becomes 0.01, 3 becomes 1.
        p.directLightImportance = std::clamp(p.directLightImportance, 0.01f, 1.0f);
        // NaN fails the >= and is caught by the negation; infinity passes it and needs the second
        // test.
        if (!(p.luminanceNormalisation >= 0.0f) || !std::isfinite(p.luminanceNormalisation))
            p.luminanceNormalisation = 0.0f;
    }
    // Values a filled block can't hold sensibly are brought into range instead of steering the loops.
    if (!(p.filterRadius >= 0.0f) || p.filterRadius > 16.0f) p.filterRadius = 0.5f;
    if (!(p.rayEpsilon >= 0.0f)) p.rayEpsilon = 0.0f;
    // Zero, negative and NaN limits all turn into one too large to matter, so 0 means practically
    // unclamped, not black.
    if (!(p.giClamp > 0.0f)) p.giClamp = 1e30f;
    p.maxDiffuseDepth = std::clamp(p.maxDiffuseDepth, 0, 1024);
    p.maxGlossyDepth = std::clamp(p.maxGlossyDepth, 0, 1024);
    // The fields of other kernels keep the fill byte: only the kernel they belong to reads them.
    p.specularDepth = std::clamp(p.specularDepth, 0, 1024);
    p.glossyDepth = std::clamp(p.glossyDepth, 0, 1024);
    p.diffuseDepth = std::clamp(p.diffuseDepth, 0, 1024);
    // An unusable distance becomes very long but stays finite, so arithmetic on it doesn't start
    // from infinity or NaN.
    if (!(p.aoDistance > 0.0f) || !std::isfinite(p.aoDistance)) p.aoDistance = 1e30f;
    if (!(p.infoAoDistance > 0.0f) || !std::isfinite(p.infoAoDistance)) p.infoAoDistance = 1e30f;
    p.infoUvSet = std::clamp(p.infoUvSet, 0, 2);
    // Out-of-range opacity drops to 0 instead of the nearest bound: 1.2 gives 0, not 1.
    if (!(p.infoOpacity >= 0.0f && p.infoOpacity <= 1.0f)) p.infoOpacity = 0.0f;
    if (!(p.previewSize > 0.0f) || !std::isfinite(p.previewSize)) p.previewSize = 1.0f;
    return p;
}

}  // namespace Veltra::kernels
