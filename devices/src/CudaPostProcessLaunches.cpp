// The kernel table's post-processing launches: bloom and glare per stereo region, and the padding of baked
// textures beyond their UV islands.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "devices/CudaKernelTable.h"
#include "devices/KernelParamsLayout.h"
#include "foundation/Log.h"
#include "render/settings/CameraSettings.h"
#include "render/settings/PostProcSettings.h"

namespace Veltra {
namespace {

// With step doubling from 1 on each pass, ten passes reach a step of 512.
constexpr int passIterations = 10;

// Copies eight bytes out of the block, so offset may be at most 208. Going through memcpy keeps
// the read valid even where the field is not aligned for a 64-bit integer.
uint64_t imagerAddress(const std::array<uint8_t, 216>& imager, uint32_t offset) {
    uint64_t address = 0;
    std::memcpy(&address, imager.data() + offset, sizeof(address));
    return address;
}

// Launches of one region with the image grid over it; the first failure stops every later launch.
class RegionLaunches {
public:
    RegionLaunches(CudaKernelTable& table, Vec2<uint32_t> regionSize)
        : table_(table), grid_(CudaKernelTable::imageGrid(regionSize.x, regionSize.y)) {}

    // The arguments are taken by value, so each has an address that stays valid until
    // launchKernel2D returns. CUDA receives untyped pointers and cannot convert, so every argument
    // must already have the exact width of the kernel's parameter; that is why callers spell out
    // types such as int32_t{1} and uint8_t{1}.
    template <typename... Args>
    void launch(KernelIndex kernel, uint32_t sharedBytes, Args... args) {
        if (!ok_) return;
        void* parameters[] = {static_cast<void*>(&args)...};
        ok_ = table_.device.launchKernel2D(table_.kernels[kernel], grid_.x, grid_.y, CudaKernelTable::blockWidth(),
                                           CudaKernelTable::blockHeight(), sharedBytes, parameters, false);
    }
    bool ok() const { return ok_; }

private:
    CudaKernelTable& table_;
    Vec2<uint32_t> grid_;
    bool ok_ = true;
};

// The factor 1.57 is about a quarter turn, so the weight swings with a period of about four in
// iteration plus channel, and neighbouring channels are one step apart. With a shift of 0 and an
// intensity of 0.5, a sum of 0 gives 1.5 times power and a sum of 2 about 0.5 times power. An
// intensity of 0 gives plain power throughout.
float passWeight(int iteration, int channel, const PostProcSettingsPod& s, float power) {
    return (std::cos((float(iteration + channel) + s.spectralShift) * 1.57f) * s.spectralIntensity + 1.0f) * power;
}

}  // namespace

bool CudaKernelTable::postProcess(const PostProcSettingsPod* settings, const std::array<uint8_t, 216>& imager,
                                  Vec2<uint32_t> size, int32_t stereoOutput, const DeviceMemory& scratchA,
                                  const DeviceMemory& scratchB, const DeviceMemory& accumulation) {
    // Missing settings or buffers count as nothing to do, not as a failure, so the caller goes on
    // to tonemap.
    if (!settings || !settings->enabled || !scratchA.address || !scratchB.address || !accumulation.address) {
        logFmt("post-processing is disabled or not initialized");
        return true;
    }
    // Cleared once, ahead of both stereo regions: clearing per region would wipe what the first
    // eye had gathered.
    if (!device.clearMemory(accumulation)) return false;
    const uint32_t w = size.x, h = size.y;
    auto region = [&](uint32_t x0, uint32_t y0, uint32_t rw, uint32_t rh) {
        // An empty half is a success. Without this test rw - 1 or rh - 1 would wrap to the largest
        // 32-bit value, as for the top half of an image one row high.
        if (rw == 0 || rh == 0) return true;
        return bloomAndGlare(*settings, imager, size, {x0, y0}, {x0 + rw - 1, y0 + rh - 1}, scratchA, scratchB);
    };
    if (stereoOutput == STEREO_OUTPUT_OVER_UNDER) {
        const bool top = region(0, 0, w, h / 2);
        // The second half takes the odd row: a height of 1081 gives rows 0 to 539 and 540 to 1080.
        // Both halves are run before the results are joined, so a failure in the first does not
        // skip the second.
        const bool bottom = region(0, h / 2, w, h - h / 2);
        return top && bottom;
    }
    if (stereoOutput == STEREO_OUTPUT_SIDE_BY_SIDE) {
        const bool left = region(0, 0, w / 2, h);
        const bool right = region(w / 2, 0, w - w / 2, h);
        return left && right;
    }
    return region(0, 0, w, h);
}

// Works on the inclusive rectangle from start to end. Buffers a and b take turns as input and
// output, and each full pair of launches leaves its result in a, where the next step expects it.
bool CudaKernelTable::bloomAndGlare(const PostProcSettingsPod& s, const std::array<uint8_t, 216>& imager,
                                    Vec2<uint32_t> size, Vec2<uint32_t> start, Vec2<uint32_t> end,
                                    const DeviceMemory& scratchA, const DeviceMemory& scratchB) {
    RegionLaunches run(*this, {end.x - start.x + 1, end.y - start.y + 1});
    const CUdeviceptr a = scratchA.address, b = scratchB.address;
    // Each colour channel is read from the film and accumulated into its half-float plane of the
    // post-processing buffer.
    const uint64_t planeBytes = 2ull * size.x * size.y;
    for (int32_t c = 0; c < 3; ++c) {
        const CUdeviceptr source = imagerAddress(imager, ImagerParamsLayout::rgbA + 8 * c);
        const CUdeviceptr plane = imagerAddress(imager, ImagerParamsLayout::postProcBuffer);
        // A zero buffer address stays zero for every channel instead of turning into a bare plane
        // offset.
        const CUdeviceptr destination = plane ? plane + c * planeBytes : 0;
        auto toHalf = [&] {
            run.launch(kPostProcToHalf, 0, source, destination, start, end, b);
            run.launch(kPostProcHotPixel, 0, b, start, end, a);
        };

        toHalf();
        int32_t step = 1;
        // The blur is not restarted between passes: each one widens the result of the pass before
        // with twice the step, and each intermediate result is accumulated with its own weight.
        for (int i = 0; i < passIterations; ++i, step *= 2) {
            for (int twice = 0; twice < 2; ++twice) {
                run.launch(kPostProcBloomX, 0, a, start, end, step, b);
                run.launch(kPostProcBloomY, 0, b, start, end, step, a);
            }
            run.launch(kPostProcAccumulate, 0, a, start, end, passWeight(i, c, s, s.bloomPower), c);
        }

        for (int32_t ray = 0; ray < s.glareRayAmount; ++ray) {
            // The passes before have overwritten a, so each ray starts again from the film's
            // channel.
            toHalf();
            // The rays are spread over half a turn, since a line covers both of its directions:
            // four rays stand at 0, 45, 90 and 135 degrees plus glareAngle, which is converted
            // from degrees. With no rays the loop is not entered and the division is not reached.
            const float theta = float(ray) * float(M_PI) / float(s.glareRayAmount) + s.glareAngle * 0.017453292f;
            auto direction = [](float angle, KernelIndex& kernel, float& slope) {
                const float sine = std::sin(angle), cosine = std::cos(angle);
                // Dividing by the larger component keeps the slope within -1 and 1 and avoids a
                // division by zero. An angle of 30 degrees gives kPostProcGlareY with 0.577, and
                // 60 degrees gives kPostProcGlareX with the same slope.
                if (std::fabs(sine) > std::fabs(cosine)) {
                    kernel = kPostProcGlareX;
                    slope = cosine / sine;
                } else {
                    kernel = kPostProcGlareY;
                    slope = sine / cosine;
                }
            };
            KernelIndex kernel1, kernel2;
            float slope1, slope2;
            direction(theta - s.glareBlur, kernel1, slope1);
            direction(theta + s.glareBlur, kernel2, slope2);
            step = 1;
            for (int i = 0; i < passIterations; ++i, step *= 2) {
                run.launch(kernel1, 0, a, start, end, slope1, step, b);
                run.launch(kernel2, 0, b, start, end, slope2, step, a);
                run.launch(kPostProcAccumulate, 0, a, start, end, passWeight(i, c, s, s.glarePower), c);
            }
        }
    }
    if (!run.ok()) return false;
    return device.synchronize();
}

bool CudaKernelTable::padBakedTexture(int32_t paddingSize, float edgeStrength, const std::array<uint8_t, 216>& imager,
                                      Vec2<uint32_t> size, const DeviceMemory& scratchA, const DeviceMemory& scratchB,
                                      const DeviceMemory& scratchC, bool secondPass) {
    const uint32_t w = size.x, h = size.y;
    // Also keeps w - 1 and h - 1 below from wrapping.
    if (w == 0 || h == 0) return true;
    // Channel k of the colour is read unfiltered from rgbA on the first pass and filtered from rgbC on the
    // second; alpha (channel 3) from rgbC's fourth channel on both. A greyscale image has its value at rgbA's
    // middle slot.
    std::vector<int32_t> channels;
    if (imager[ImagerParamsLayout::hasSingleA]) {
        channels = {1, 3};
    } else {
        channels = {0, 1, 2};
        if (!secondPass) channels.push_back(3);
    }
    auto sourceOf = [&](int32_t channel) {
        if (channel == 3) return imagerAddress(imager, ImagerParamsLayout::rgbC + 24);
        return imagerAddress(imager, (secondPass ? ImagerParamsLayout::rgbC : ImagerParamsLayout::rgbA) + 8 * channel);
    };

    // Caps the passes at half the longer side: a padding of 2000 on a 1024 by 512 image runs 512.
    // With a padding of zero or less the loop is skipped and edge cleaning may still run.
    const int32_t iterations = std::min<int32_t>(paddingSize, int32_t(std::max(w, h) / 2));
    const Vec2<uint32_t> origin{0, 0}, last{w - 1, h - 1};
    const CUdeviceptr a = scratchA.address, b = scratchB.address, c = scratchC.address;
    RegionLaunches run(*this, size);
    bool ok = true;
    for (int32_t channel : channels) {
        if (!run.ok()) break;
        // The same scratchC serves every channel, so marks left by one channel must not reach the
        // next.
        if (!device.clearMemory(scratchC)) {
            ok = false;
            break;
        }
        run.launch(kPostProcToHalf, 0, sourceOf(channel), uint64_t{0}, origin, last, a);
        CUdeviceptr input = a, output = b;
        if (edgeStrength != 1.0f) {
            // Maps a strength of 0 to 1 onto 0.5 to 1, for example 0.5 to 0.75. A strength of
            // exactly 1 skips the launch.
            run.launch(kBakedTextureCleanEdges, 720, a, last, c, b, 0.5f * edgeStrength + 0.5f);
            std::swap(input, output);
        }
        for (int32_t i = 0; i < iterations; ++i) {
            run.launch(kBakedTexturePadding, 720, input, last, c, output, i, int32_t{1}, uint8_t{1});
            // After each swap input names the newest result, so the accumulation reads the right
            // buffer for odd and even pass counts alike.
            std::swap(input, output);
        }
        run.launch(kPaddingAccumulate, 0, input, last, channel, uint8_t(secondPass ? 1 : 0));
    }
    ok = ok && run.ok();
    // The single & makes all three clears run even if one of them fails, and they also run after a
    // failed launch.
    const bool cleared = device.clearMemory(scratchA) & device.clearMemory(scratchB) & device.clearMemory(scratchC);
    return device.synchronize() && ok && cleared;
}

}  // namespace Veltra
