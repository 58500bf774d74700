// Decoding of the "cuParams" block by the offsets the host writes it with.
#include "kernels/scene/KernelParams.h"

#include <algorithm>

#include "kernels/scene/KernelMath.h"
#include "render/devicedata/KernelParamsLayout.h"

namespace Veltra::kernels {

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
    const uint64_t tileOffset = loadAs<uint64_t>(block + L::sliceValue160);
    p.tileOffset[0] = uint32_t(tileOffset), p.tileOffset[1] = uint32_t(tileOffset >> 32);
    p.sliceSamples = loadAs<uint32_t>(block + L::sliceSamples);
    p.subsampling = std::max<uint32_t>(1, loadAs<uint32_t>(block + L::subsampling));
    p.layerId = loadAs<uint16_t>(block + L::layerId);
    p.layerInvert = loadAs<uint8_t>(block + L::layerInvert) != 0;
    p.layerMode = loadAs<uint32_t>(block + L::layerMode);
    p.seed = p.staticNoise ? 0u : loadAs<uint32_t>(block + L::renderTable);
    std::memcpy(p.sampleIndices, block + L::sampleRatios, sizeof p.sampleIndices);
    // Values a filled block can't hold sensibly are brought into range instead of steering the loops.
    if (!(p.filterRadius >= 0.0f) || p.filterRadius > 16.0f) p.filterRadius = 0.5f;
    if (!(p.rayEpsilon >= 0.0f)) p.rayEpsilon = 0.0f;
    if (!(p.giClamp > 0.0f)) p.giClamp = 1e30f;
    p.maxDiffuseDepth = std::clamp(p.maxDiffuseDepth, 0, 1024);
    p.maxGlossyDepth = std::clamp(p.maxGlossyDepth, 0, 1024);
    return p;
}

}  // namespace Veltra::kernels
