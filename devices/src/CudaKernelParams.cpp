// The host "cuParams" block of a render slice or preview: the kernel settings of the chosen kernel, the image
// size, the slice values and tables, the five render scalars and the render layer and beauty pass values.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "devices/CudaRenderOperations.h"
#include "devices/KernelParamsLayout.h"
#include "render/settings/KernelSettings.h"
#include "render/settings/RenderLayerSettings.h"
#include "render/settings/RenderPassSettings.h"

namespace Veltra {
namespace {

// Copies bytes, so the offset need not be aligned for T. The size of T decides how many bytes are
// written, which is why callers name it explicitly; it must match the field, and offset plus size
// must stay within the block.
template <typename T>
void put(std::array<uint8_t, 888>& block, uint32_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof(T));
}

}  // namespace

void fillKernelParams(const KernelSettingsData& kernel, const KernelParamsInput& in, std::array<uint8_t, 888>& block) {
    using namespace KernelParamsLayout;
    // Has to come before the first put. Fields in this range that the chosen kernel type doesn't
    // write keep the fill byte instead of values from an earlier use of the block.
    std::memset(block.data(), fillByte, filledBytes);
    const KernelSettingsPayload& k = kernel.payload;
    // A nonzero infoFlag overrides the kernel's own type, so a path tracing or direct lighting
    // setup can render info channels with its other settings unchanged.
    const int32_t type = in.infoFlag ? kernelTypeInfo : k.kernelType;
    const bool pmc = type == kernelTypePmc, direct = type == kernelTypeDirectLighting;
    const bool info = type == kernelTypeInfo, preview = type == kernelTypeMaterialPreview;

    if (pmc) {
        put<uint32_t>(block, integrationMode, 0);
    } else if (direct) {
        // The hidden ambient modes 1 and 2 have no integration mode of their own.
        if (k.giMode == GI_MODE_NONE) put<uint32_t>(block, integrationMode, 2);
        if (k.giMode == GI_MODE_AMBIENT_OCCLUSION) put<uint32_t>(block, integrationMode, 3);
        if (k.giMode == GI_MODE_DIFFUSE) put<uint32_t>(block, integrationMode, 4);
    } else {
        put<uint32_t>(block, integrationMode, 1);
    }

    // Info values come from the info pass settings when the info channels render as render passes.
    const bool asRenderPasses = info && in.infoAsRenderPasses && in.infoPasses;
    // Kept in a local because the filter size below depends on it as well.
    const bool distributedTracing =
        asRenderPasses ? in.infoPasses->params.distributedTracing : k.distributedTracing;

    if (preview) {
        // The ray offset scales with the preview: a previewSize of 2 gives 0.0002.
        put<float>(block, rayEpsilon, 0.0001f * k.previewSize);
        put<float>(block, pathTermPower, 0.3f);
        put<float>(block, halfFilterSize, 0.5f);
        put<float>(block, causticBlur, 1.0f);
        put<float>(block, giClamp, 1e30f);
    } else {
        put<float>(block, rayEpsilon, k.rayEpsilon);
        put<float>(block, pathTermPower, k.pathTermPower);
        // The setting is halved, so 1.2 is stored as 0.6. An info kernel without distributed
        // tracing ignores the setting and gets a fixed 0.5.
        put<float>(block, halfFilterSize, info && !distributedTracing ? 0.5f : 0.5f * k.filterSize);
        put<float>(block, causticBlur, direct ? 1.0f : k.causticBlur);
        put<float>(block, giClamp, k.giClamp);
    }
    if (direct) {
        // Direct lighting has separate depths per kind; one common limit computed from them and
        // the GI mode goes into both general fields. The separate depths are stored as well,
        // further down.
        const int32_t depth = directLightingMaxDepth(k.specularDepth, k.glossyDepth, k.diffuseDepth, k.giMode);
        put<int32_t>(block, maxDiffuseDepth, depth);
        put<int32_t>(block, maxGlossyDepth, depth);
    } else {
        put<int32_t>(block, maxDiffuseDepth, k.maxDiffuseDepth);
        put<int32_t>(block, maxGlossyDepth, k.maxGlossyDepth);
    }
    put<uint8_t>(block, alphaChannel, k.alphaChannel);
    put<uint8_t>(block, alphaShadows, preview ? 0 : k.alphaShadows);
    // The setting counts when the alpha channel is on. With alpha off, or for a preview, the field
    // is 1 even if the setting is 0.
    put<uint8_t>(block, keepEnvironment, preview || k.keepEnvironment || !k.alphaChannel);
    // PMC and renders with a render table switch static noise off whatever the setting says.
    put<uint8_t>(block, staticNoise, pmc || in.renderTable ? 0 : k.staticNoise);
    // Inverts the setting on a steep curve: 0 gives 1, 0.5 gives about 0.07 and 1 gives 0. The max
    // keeps a negative ratio from reaching pow, where a fractional exponent would yield NaN. The
    // two lines after it replace the result for kernels that don't follow the setting.
    float coherence = 1.0f - std::pow(std::max(k.coherentRatio, 0.0f), 0.1f);
    if (pmc || info) coherence = 1.0f;
    if (preview) coherence = 0.0f;
    put<float>(block, coherentRatio, coherence);

    if (direct) {
        put<int32_t>(block, specularDepth, k.specularDepth);
        put<int32_t>(block, glossyDepth, k.glossyDepth);
        put<int32_t>(block, diffuseDepth, k.diffuseDepth);
        put<int32_t>(block, giMode, k.giMode);
        put<float>(block, aoDistance, k.aoDistance);
        put<uint16_t>(block, aoTexture, static_cast<uint16_t>(kernel.aoTextureEntry));
    }
    if (pmc) {
        put<float>(block, directLightImportance, k.directLightImportance);
        put<int32_t>(block, maxRejects, k.maxRejects);
        // These zeros and the bootstrapping flag are starting values, not settings; this function
        // writes them again on each PMC fill.
        put<float>(block, luminanceNormalisation, 0.0f);
        put<uint8_t>(block, bootstrapping, 1);
        // Stored as the complement: an exploration strength of 0.7 leaves 0.3.
        put<float>(block, largeMutationProbability, 1.0f - k.explorationStrength);
        put<uint32_t>(block, bootstrapIteration, 0);
    }
    if (info) {
        put<uint32_t>(block, infoChannelFlag, in.infoFlag);
        put<uint8_t>(block, infoAsRenderPasses, asRenderPasses);
        if (asRenderPasses) {
            const RenderPassInfoParams& p = in.infoPasses->params;
            // The setting counts UV sets from 1 and the block from 0, so set 1 is stored as 0. The
            // other branch does the same with the kernel's own setting.
            put<int32_t>(block, infoUvSet, p.uvSet - 1);
            put<float>(block, infoAoDistance, p.aoDistance);
            put<uint8_t>(block, infoAoAlphaShadows, p.aoAlphaShadows);
            put<uint8_t>(block, infoHighlightBackfaces, k.highlightBackfaces);
            put<uint8_t>(block, infoDistributedTracing, p.distributedTracing);
            put<uint8_t>(block, infoBump, p.bump);
            put<float>(block, infoOpacity, p.opacityThreshold);
        } else {
            put<int32_t>(block, infoUvSet, k.infoUvSet - 1);
            put<float>(block, infoAoDistance, k.infoAoDistance);
            put<uint8_t>(block, infoAoAlphaShadows, k.aoAlphaShadows);
            put<uint8_t>(block, infoHighlightBackfaces, k.highlightBackfaces);
            put<uint8_t>(block, infoDistributedTracing, k.distributedTracing);
            put<uint8_t>(block, infoBump, k.bump);
            put<float>(block, infoOpacity, k.opacityThreshold);
        }
    }
    if (preview) {
        put<int32_t>(block, previewObjectType, k.previewObjectType);
        put<float>(block, previewSize, k.previewSize);
        put<uint16_t>(block, previewValue16, static_cast<uint16_t>(k.previewRootEntry));
        put<uint8_t>(block, previewValue8, k.previewFlag);
        put<float>(block, previewHalfSize, 0.5f * k.previewSize);
        // An image size of 32 x 32 gives 128 and 64 here, half of the scaled size that
        // renderPreview passes for a preview of those dimensions.
        put<float>(block, previewWidthScale, 4.0f * float(in.imageSize.x));
        put<float>(block, previewHeightScale, 2.0f * float(in.imageSize.y));
    }

    put<uint64_t>(block, sliceValue136, in.sliceValue136);
    // A factor of 0 counts as 1, which keeps the divisions below defined.
    const uint32_t f = std::max<uint32_t>(in.subsampling, 1);
    // Rounds up so that a partial last column or row still gets a pixel: 1921 x 1081 with factor 2
    // becomes 961 x 541.
    const uint32_t width = (in.imageSize.x + f - 1) / f, height = (in.imageSize.y + f - 1) / f;
    put<uint32_t>(block, imageWidth, width);
    put<uint32_t>(block, imageHeight, height);
    put<uint32_t>(block, sliceValue152, in.sliceValue152);
    put<uint32_t>(block, sliceValue156, in.sliceValue156);
    put<uint64_t>(block, sliceValue160, in.sliceValue160);
    put<uint64_t>(block, sliceValue168, in.sliceValue168);
    put<float>(block, sliceCountSquared, in.sliceCountSquared);
    put<float>(block, constantFour, 4.0f);
    uint64_t samples = in.sampleCount;
    const uint64_t fullPixels = uint64_t(in.imageSize.x) * in.imageSize.y;
    // Scales the sample count by the share of pixels really rendered. At 1920 x 1080 with factor 2
    // that is 518400 of 2073600 pixels, so 2073600 samples become 518400. Multiplying before
    // dividing keeps the precision, and an empty image skips the division by zero.
    if (f != 1 && fullPixels != 0) samples = samples * (uint64_t(width) * height) / fullPixels;
    put<uint32_t>(block, sliceSamples, uint32_t(samples));
    put<uint32_t>(block, subsampling, f);

    put<int32_t>(block, renderArgument0, in.clayMode);
    put<float>(block, renderArgument1, in.shutterTime);
    put<int32_t>(block, renderArgument2, in.shutterAlignment);
    put<float>(block, renderArgument3, in.subframeStart);
    put<float>(block, renderArgument4, in.subframeEnd);

    // A missing layer and a disabled one look the same to the kernels: id, invert and mode are all
    // 0.
    const bool layerEnabled = in.renderLayer && in.renderLayer->enabled;
    put<uint16_t>(block, layerId, layerEnabled ? static_cast<uint16_t>(in.renderLayer->layerId) : 0);
    put<uint8_t>(block, beautyPassFlag, in.beautyPasses ? in.beautyPasses->motionBlur : 0);
    put<uint8_t>(block, layerInvert, layerEnabled ? in.renderLayer->invert : 0);
    put<uint32_t>(block, layerMode, layerEnabled ? static_cast<uint32_t>(in.renderLayer->mode) : 0);

    if (pmc) {
        // PMC uses a single entry, or 0 for an empty table; the entries after it are left as they
        // were.
        put<uint32_t>(block, sampleRatios, in.sampleTable.empty() ? 0 : in.sampleTable[0]);
    } else {
        // Entries beyond the capacity are dropped, so a long table can't spill into the fields
        // behind it. A shorter one leaves the remaining entries untouched.
        const size_t n = std::min<size_t>(in.sampleTable.size(), sampleRatioCapacity);
        if (n) std::memcpy(block.data() + sampleRatios, in.sampleTable.data(), n * sizeof(uint32_t));
    }
    // Without a table the area is cleared explicitly, so entries of an earlier slice can't remain
    // in the block.
    if (in.renderTable)
        std::memcpy(block.data() + renderTable, in.renderTable, renderTableBytes);
    else
        std::memset(block.data() + renderTable, 0, renderTableBytes);
}

}  // namespace Veltra
