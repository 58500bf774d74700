// Padding of baked textures: texels outside the UV islands are filled from their neighbours, one ring of
// texels per iteration, so that filtering at the islands' edges does not read the background. The mask
// (one byte per texel, cleared by the host for each channel) records each texel's state:
//   0  not decided yet: inside when its film weight is above 0, outside otherwise
//   1  inside an island, or filled two or more iterations ago
//   2, 3  filled in the iteration of that parity (2 + (iteration & 1))
//   4  outside
// In iteration i an outside texel with a neighbour (of eight) in state 1 or 2 + ((i - 1) & 1) takes the mean
// of those neighbours and state 2 + (i & 1); a texel filled in the previous iteration moves to state 1. A
// texel reads the same states whether or not its neighbours were already processed, so the result does not
// depend on the scheduling. Mask bytes are read and written atomically (relaxed) for that reason.
#include "foundation/HalfFloat.h"
#include "program/KernelRegistrar.h"
#include "utility/UtilityAccess.h"
#include "utility/UtilityGroups.h"

#include <algorithm>
#include <atomic>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

namespace L = ImagerParamsLayout;

enum MaskState : uint8_t { undecided = 0, inside = 1, filledEven = 2, filledOdd = 3, outside = 4 };
constexpr uint32_t blockWidth = 8, blockHeight = 16;

struct PaddingImage {
    uint32_t width = 0, height = 0;
    const float* weight = nullptr;
    uint64_t pixels() const { return uint64_t(width) * height; }
};

// The texture of size (last + 1) at parameter index 1, which must be the film channels' size.
bool readImage(const CpuKernelLaunch& launch, PaddingImage& image, ImagerBlock& imager) {
    imager = readImagerBlock(launch);
    if (!imager.valid()) return false;
    const PixelPair last = launch.parameterAs<PixelPair>(1);
    if (last.x + 1ull != imager.channelWidth() || last.y + 1ull != imager.channelHeight()) {
        launch.reportFault("the padded texture is not the film's size");
        return false;
    }
    if (uint64_t(launch.gridDim(0)) * blockWidth < last.x + 1ull ||
        uint64_t(launch.gridDim(1)) * blockHeight < last.y + 1ull) {
        launch.reportFault("the grid does not cover the texture");
        return false;
    }
    image.width = last.x + 1;
    image.height = last.y + 1;
    image.weight = requiredSpan<const float>(launch, imager.u64(L::mainChannel), image.pixels());
    return image.weight != nullptr;
}

template <typename TexelFunction>
void forEachTexel(const CpuKernelLaunch& launch, const CpuBlockRange& range, const PaddingImage& image,
                  TexelFunction&& texel) {
    for (uint64_t linear = range.begin; linear < range.end; ++linear) {
        const CpuBlockIndex block = launch.blockIndex(linear);
        const uint32_t x0 = block.x * blockWidth, y0 = block.y * blockHeight;
        for (uint32_t y = y0; y < std::min(image.height, y0 + blockHeight); ++y)
            for (uint32_t x = x0; x < std::min(image.width, x0 + blockWidth); ++x) texel(x, y, uint64_t(y) * image.width + x);
    }
}

uint8_t loadState(uint8_t* mask, uint64_t i) { return std::atomic_ref<uint8_t>(mask[i]).load(std::memory_order_relaxed); }
void storeState(uint8_t* mask, uint64_t i, uint8_t state) {
    std::atomic_ref<uint8_t>(mask[i]).store(state, std::memory_order_relaxed);
}

// (in, last, mask, out, threshold): texels whose coverage (the alpha channel, rgbC's fourth, over the weight;
// 1 without alpha) is below the threshold leave the island; the others are copied.
void cleanEdges(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    PaddingImage image;
    ImagerBlock imager;
    if (!readImage(launch, image, imager)) return;
    const uint16_t* in = requiredSpan<const uint16_t>(launch, launch.parameterAs<uint64_t>(0), image.pixels());
    uint8_t* mask = requiredSpan<uint8_t>(launch, launch.parameterAs<uint64_t>(2), image.pixels());
    uint16_t* out = requiredSpan<uint16_t>(launch, launch.parameterAs<uint64_t>(3), image.pixels());
    const float* alpha = optionalSpan<const float>(launch, imager.u64(L::rgbC + 24), image.pixels());
    if (!in || !mask || !out || launch.faulted()) return;
    const float threshold = launch.parameterAs<float>(4);
    forEachTexel(launch, range, image, [&](uint32_t, uint32_t, uint64_t i) {
        const float w = image.weight[i];
        const float coverage = w > 0.0f ? (alpha ? alpha[i] / w : 1.0f) : 0.0f;
        const bool keep = w > 0.0f && coverage >= threshold;
        storeState(mask, i, keep ? inside : outside);
        out[i] = keep ? in[i] : uint16_t(0);
    });
}

// (in, last, mask, out, iteration, 1, 1): one ring of padding around the islands.
void padding(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    PaddingImage image;
    ImagerBlock imager;
    if (!readImage(launch, image, imager)) return;
    const uint16_t* in = requiredSpan<const uint16_t>(launch, launch.parameterAs<uint64_t>(0), image.pixels());
    uint8_t* mask = requiredSpan<uint8_t>(launch, launch.parameterAs<uint64_t>(2), image.pixels());
    uint16_t* out = requiredSpan<uint16_t>(launch, launch.parameterAs<uint64_t>(3), image.pixels());
    if (!in || !mask || !out) return;
    const int32_t iteration = launch.parameterAs<int32_t>(4);
    if (iteration < 0) return launch.reportFault("a negative padding iteration");
    const uint8_t filledNow = uint8_t(filledEven + (iteration & 1));
    const uint8_t filledBefore = uint8_t(filledEven + ((iteration + 1) & 1));
    auto stateOf = [&](uint64_t i) {
        const uint8_t s = loadState(mask, i);
        if (s != undecided) return s;
        return image.weight[i] > 0.0f ? uint8_t(inside) : uint8_t(outside);
    };
    forEachTexel(launch, range, image, [&](uint32_t x, uint32_t y, uint64_t i) {
        const uint8_t state = stateOf(i);
        if (state == inside || (state == filledBefore && iteration > 0)) {
            storeState(mask, i, inside);
            out[i] = in[i];
            return;
        }
        float sum = 0.0f;
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int64_t nx = int64_t(x) + dx, ny = int64_t(y) + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
                const uint64_t n = uint64_t(ny) * image.width + uint64_t(nx);
                const uint8_t s = stateOf(n);
                if (s == inside || (s == filledBefore && iteration > 0)) {
                    sum += halfToFloat(in[n]);
                    ++count;
                }
            }
        if (count > 0) {
            out[i] = floatToHalf(sum / float(count));
            storeState(mask, i, filledNow);
        } else {
            out[i] = 0;
            storeState(mask, i, outside);
        }
    });
}

// (in, last, channel, second pass): stores the padded channel into its slot of the padding output (four halves
// per texel): padBuffer on the first pass, filterPadBuffer on the second.
void paddingAccumulate(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    PaddingImage image;
    ImagerBlock imager;
    if (!readImage(launch, image, imager)) return;
    const int32_t channel = launch.parameterAs<int32_t>(2);
    const bool secondPass = launch.parameterAs<uint8_t>(3) != 0;
    if (channel < 0 || channel > 3) return launch.reportFault("a padding channel outside 0 to 3");
    const uint16_t* in = requiredSpan<const uint16_t>(launch, launch.parameterAs<uint64_t>(0), image.pixels());
    uint16_t* out = requiredSpan<uint16_t>(launch, imager.u64(secondPass ? L::filterPadBuffer : L::padBuffer),
                                           4 * image.pixels());
    if (!in || !out) return;
    forEachTexel(launch, range, image, [&](uint32_t, uint32_t, uint64_t i) { out[4 * i + uint64_t(channel)] = in[i]; });
}

}  // namespace

void registerPaddingKernels(KernelRegistrar& registrar) {
    registrar.add("kBakedTextureCleanEdges", {8, 8, 8, 8, 4}, cleanEdges);
    registrar.add("kBakedTexturePadding", {8, 8, 8, 8, 4, 4, 1}, padding);
    registrar.add("kPaddingAccumulate", {8, 8, 4, 1}, paddingAccumulate);
}

}  // namespace Veltra::kernels
