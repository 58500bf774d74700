// Post-processing and tonemapping of one film pass on a CUDA render device: the film's host memory pinned for
// the GPU (kept registered across requests that live on), the "cuImager" block, bloom and glare, baked-texture
// padding, the banded tonemap, the deep-pass tonemap and the white-point pick.
#include <cmath>
#include <cstring>
#include <limits>

#include "devices/CudaRenderOperations.h"
#include "devices/KernelParamsLayout.h"
#include "foundation/Log.h"
#include "render/TonemapResult.h"
#include "render/kernel/KernelCamera.h"
#include "render/settings/CameraSettings.h"
#include "render/settings/ImagerSettings.h"
#include "render/settings/KernelSettings.h"
#include "render/settings/PostProcSettings.h"
#include "render/settings/RenderPassSettings.h"
#include "render/target/TonemapJob.h"

namespace Veltra {
namespace {

// The value of the response setting that switches hasResponse off in the imager block.
constexpr int32_t noCameraResponse = 400;
// Pass ids from here upwards take their channel type from the pass; lower ids leave it to the
// kernel settings.
constexpr uint32_t firstInfoPass = 1000;
constexpr uint32_t zDepthPass = 1003, uvPass = 1005, motionPass = 1011;
// Three 4-byte floats, the same size as the rgb array that pickWhitePoint reads back into.
constexpr uint64_t whitePointBytes = 12;

// Writes sizeof(T) bytes without a bounds check, so offset plus that size must stay within 216.
// Calls that name T fix the field's width, such as one byte for a flag, whatever the type of the
// expression passed in.
template <typename T>
void put(std::array<uint8_t, 216>& block, uint32_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof(T));
}

// Zero stands for no scaling: a maximum of 50 gives 0.02 and a maximum of 0 gives 1.
float inverseOr1(float value) { return value != 0.0f ? 1.0f / value : 1.0f; }

}  // namespace

// Settings, film and output are passed on as plain pointers owned by the job, so the job must
// outlive the request. The film fields are filled when the film buffer has data; otherwise they
// keep the request's defaults, as the deep sample fields do here.
FilmTonemapRequest tonemapRequestOf(const TonemapJob& job) {
    FilmTonemapRequest request;
    request.imager = job.imagerData.get();
    request.infoPasses = job.renderPassTonemapData.get();
    request.postProcessing = job.postProcData.get();
    if (job.cameraTonemapData) {
        request.paddingSize = job.cameraTonemapData->bakingPadding;
        request.edgeStrength = job.cameraTonemapData->bakingTolerance;
        request.swapEyes = job.cameraTonemapData->swapEyes;
    }
    request.outputKind = int32_t(job.tonemapType);
    if (job.filmBuffer && job.filmBuffer->data()) {
        request.film = reinterpret_cast<uint8_t*>(job.filmBuffer->data());
        request.channelBytes = job.filmBuffer->planeSize();
    }
    request.subsampling = job.subsampling;
    request.mainChannel = job.channels.weightChannel;
    request.rgbA = job.channels.colorChannel;
    request.singleA = job.channels.monoChannel;
    request.singleB = job.channels.alphaChannel;
    request.rgbC = job.channels.filterChannel;
    request.rgbD = job.channels.environmentChannel;
    request.passId = int32_t(job.passId);
    request.output = job.buffer.get();
    return request;
}

// ---- film pins ----

bool CudaRenderOperations::pinFilmChannels(const FilmTonemapRequest& request, uint32_t first, uint32_t count, bool keep,
                                           PinnedMemory& pinned) {
    uint8_t* start = request.film ? request.film + uint64_t(first) * request.channelBytes : nullptr;
    const uint64_t length = uint64_t(count) * request.channelBytes;
    auto registered = registeredMemory.find(start);
    if (start && registered != registeredMemory.end() && registered->second.size >= length) {
        pinned = registered->second;
        return true;
    }
    if (start && registered != registeredMemory.end()) {
        // A longer range at the same start: the shorter registration gives way to it, and no record of this
        // request may unregister it a second time.
        for (PinnedMemory& record : filmPins)
            if (record.host == start) record = {};
        device.freePinnedMemory(registered->second);
        registeredMemory.erase(registered);
    }
    // A null film or a zero length yields an empty record, which then takes the same error path as
    // a failed pin.
    pinned = start && length ? device.pinHostMemory(start, length, false) : PinnedMemory{};
    if (!pinned.address) {
        logError("device %u: failed to pin film buffer", device.index);
        return false;
    }
    // A range that is not kept stays out of the map, which is how freePin later knows that it must
    // be unregistered.
    if (keep) registeredMemory[start] = pinned;
    return true;
}

// Unregisters the range unless registeredMemory still holds the same device address; in that case
// just this record is emptied and the registration lives on for later requests. An empty record
// counts as success, so a second call does nothing.
bool CudaRenderOperations::freePin(PinnedMemory& pinned) {
    if (!pinned.address) return true;
    auto registered = registeredMemory.find(pinned.host);
    const bool kept = registered != registeredMemory.end() && registered->second.address == pinned.address;
    const bool ok = kept || device.freePinnedMemory(pinned);
    pinned = {};
    return ok;
}

// Has to wait until the kernels that read the film are done. It may be called after a partly
// failed fill, because unused records are empty.
void CudaRenderOperations::releaseFilmPins() {
    for (PinnedMemory& pinned : filmPins) freePin(pinned);
}

// ---- imager block ----

bool CudaRenderOperations::fillImagerParams(const FilmTonemapRequest& request, const KernelSettingsData& kernel,
                                            int32_t stereo, bool thinLens, bool postProcessing, bool padding) {
    using namespace ImagerParamsLayout;
    // Fields that are not written below must read as zero, since the block still holds the values
    // of the previous request.
    imagerBlock.fill(0);
    const bool keep = !request.temporary;
    // Rounds the plane distance down to a multiple of four; 4096 stays 4096.
    const uint64_t c = request.channelBytes & ~uint64_t(3);
    auto address = [&](const PinnedMemory& pinned) { return uint64_t(pinned.address); };

    if (!pinFilmChannels(request, request.mainChannel, 1, keep, filmPins[0])) return false;
    put(imagerBlock, mainChannel, address(filmPins[0]));
    // A single channel takes precedence over a colour triple and goes to the middle of the three
    // address slots, where padBakedTexture reads it as channel 1. Channel number 0 means absent
    // here and for the groups below.
    if (request.singleA) {
        if (!pinFilmChannels(request, request.singleA, 1, keep, filmPins[1])) return false;
        put(imagerBlock, rgbA + 8, address(filmPins[1]));
    } else if (request.rgbA) {
        if (!pinFilmChannels(request, request.rgbA, 3, keep, filmPins[1])) return false;
        for (uint32_t k = 0; k < 3; ++k) put(imagerBlock, rgbA + 8 * k, address(filmPins[1]) + k * c);
    }
    if (request.singleB) {
        if (!pinFilmChannels(request, request.singleB, 1, keep, filmPins[2])) return false;
        put(imagerBlock, singleB, address(filmPins[2]));
    }
    struct FourChannels {
        uint8_t channel;
        uint32_t offset;
        size_t record;
    };
    // Each group uses two records, 3 and 4 for rgbC, 5 and 6 for rgbD: one for the three adjoining
    // planes and one for the fourth plane, whose address goes 24 bytes after the first.
    for (const FourChannels& group : {FourChannels{request.rgbC, rgbC, 3}, FourChannels{request.rgbD, rgbD, 5}}) {
        if (!group.channel) continue;
        if (!pinFilmChannels(request, group.channel, 3, keep, filmPins[group.record])) return false;
        for (uint32_t k = 0; k < 3; ++k)
            put(imagerBlock, group.offset + 8 * k, address(filmPins[group.record]) + k * c);
        if (!pinFilmChannels(request, group.channel + 3u, 1, keep, filmPins[group.record + 1])) return false;
        put(imagerBlock, group.offset + 24, address(filmPins[group.record + 1]));
    }

    const KernelSettingsPayload& k = kernel.payload;
    // Negative pass ids are treated as 0, so the unsigned comparison below cannot mistake them for
    // large ids.
    const uint32_t passId = request.passId > 0 ? uint32_t(request.passId) : 0;
    uint32_t type = 0;
    float scale = 1.0f;
    // The type stays 0 for ordinary colour output. An info pass overrides the kernel's own info
    // channel, and its maximum comes from the pass settings; without those the scale stays 1.
    if (passId >= firstInfoPass) {
        type = infoPassChannelType(passId);
        if (request.infoPasses) {
            if (passId == zDepthPass) scale = inverseOr1(request.infoPasses->zDepthMax);
            if (passId == uvPass) scale = inverseOr1(request.infoPasses->uvMax);
            if (passId == motionPass) scale = inverseOr1(request.infoPasses->maxSpeed);
        }
    } else if (k.kernelType == kernelTypeInfo) {
        type = infoChannelType(uint32_t(k.infoChannelType));
        if (k.infoChannelType == INFO_CHANNEL_Z_DEPTH) scale = inverseOr1(k.zDepthMax);
        if (k.infoChannelType == INFO_CHANNEL_TEXTURE_COORDINATE) scale = inverseOr1(k.uvMax);
        if (k.infoChannelType == INFO_CHANNEL_MOTION_VECTOR) scale = inverseOr1(k.maxSpeed);
    }

    if (const ImageSettingsPod* imager = request.imager) {
        put(imagerBlock, exposure, imager->exposure);
        // Types 2 and above 3 are written with an exponent of 1, so their values are not bent by
        // gamma. Types 0, 1 and 3 use the inverse, about 0.4545 for a gamma of 2.2.
        put(imagerBlock, inverseGamma, type == 2 || type > 3 ? 1.0f : inverseOr1(imager->gamma));
        put<uint8_t>(imagerBlock, gammaBeforeResponse, imager->gammaBeforeResponse);
        put(imagerBlock, highlightCompression, imager->highlightCompression);
        // Both callers' thinLens decides here; postProcessAndTonemap clears it for panoramic and
        // baking cameras.
        put(imagerBlock, vignetting, thinLens ? imager->vignetting : 0.0f);
        put(imagerBlock, saturation, imager->saturation);
        const float h = imager->hotPixelRemoval;
        // Stretches the range from 0 to 1 to the range from 0 to infinity: 0.5 becomes 1 and 0.9
        // becomes 9. From 1 upwards infinity is written directly, which avoids dividing by zero or
        // getting a negative value.
        put(imagerBlock, hotPixelRemoval, h < 1.0f ? h / (1.0f - h) : std::numeric_limits<float>::infinity());
        put(imagerBlock, saturateToWhite, imager->saturateToWhite);
        put<uint8_t>(imagerBlock, hasResponse, imager->response != noCameraResponse);
        // Both alpha options need a kernel that renders an alpha channel; without it they are
        // written as off.
        put<uint8_t>(imagerBlock, premultipliedAlpha, imager->premultipliedAlpha && k.alphaChannel);
        put<uint8_t>(imagerBlock, disablePartialAlpha, imager->disablePartialAlpha && k.alphaChannel);
        put<uint8_t>(imagerBlock, dithering, imager->dithering);
        for (uint32_t i = 0; i < 3; ++i) put(imagerBlock, whiteBalance + 4 * i, imager->whiteBalanceGains[i]);
        put(imagerBlock, randomValue, imager->noiseSeed);
    }
    put<uint8_t>(imagerBlock, keepEnvironment, k.keepEnvironment);
    put<uint32_t>(imagerBlock, stereoOutput, uint32_t(stereo));
    put<uint8_t>(imagerBlock, swapEyes, stereo == STEREO_OUTPUT_SIDE_BY_SIDE && request.swapEyes);
    put<uint32_t>(imagerBlock, renderPassId, passId);
    put<uint32_t>(imagerBlock, channelType, type);
    // Kind 2 sets both flags, any other kind except 0 sets the second alone.
    put<uint8_t>(imagerBlock, outputKindIsTwo, request.outputKind == 2);
    put<uint8_t>(imagerBlock, outputKindNonZero, request.outputKind != 0);
    put<uint8_t>(imagerBlock, hasSingleA, request.singleA != 0);
    put<uint32_t>(imagerBlock, subsampling, uint32_t(request.subsampling));
    put(imagerBlock, valueScale, scale);
    // The layout names must be qualified here: the class has members of the same names, which
    // would be found before those of the using directive.
    put<uint64_t>(imagerBlock, ImagerParamsLayout::postProcBuffer, postProcessing ? this->postProcBuffer.address : 0);
    put<uint64_t>(imagerBlock, ImagerParamsLayout::padBuffer, padding ? this->padBuffer.address : 0);
    put<uint64_t>(imagerBlock, ImagerParamsLayout::filterPadBuffer, padding && request.rgbC ? this->filterPadBuffer.address : 0);

    if (!device.loadGlobal(globals[GLOBAL_IMAGER], imagerBlock.data(), imagerBlock.size())) {
        logError("device %u: failed to upload imager params", device.index);
        return false;
    }
    return true;
}

// ---- tonemapping ----

bool CudaRenderOperations::postProcessAndTonemap(const FilmTonemapRequest& request, const KernelSettingsData& kernel,
                                                 Vec2<uint32_t> size, const KernelCamera& camera,
                                                 bool runPostProcessing) {
    // Widened before multiplying, because 65536 by 65536 pixels would wrap to 0 in 32 bits.
    const uint64_t p = uint64_t(size.x) * size.y;
    const bool enabled = request.postProcessing && request.postProcessing->enabled;
    const bool postProcessing = enabled && runPostProcessing;
    if (postProcessing) {
        // Three colour planes of two bytes per pixel, the layout that bloomAndGlare addresses.
        if (!resizeMemory(postProcBuffer, 6 * p)) {
            logError("device %u: failed to allocate post-proc buffers", device.index);
            return false;
        }
    } else if (!enabled) {
        device.freeMemory(postProcBuffer);
    }

    // An edge strength of 1 together with a padding of 0 leaves nothing to do, so no padding
    // buffers are held.
    const bool padding = camera.isBaking() && (request.edgeStrength != 1.0f || request.paddingSize != 0);
    if (padding) {
        // If either buffer does not fit, both are freed before the first new one is allocated,
        // which lowers the peak of device memory. The mask takes one byte per pixel and the
        // padding buffer eight.
        if (padMask.size != p || padBuffer.size != 8 * p || !padMask.address || !padBuffer.address) {
            device.freeMemory(padMask);
            device.freeMemory(padBuffer);
            if (!resizeMemory(padMask, p) || !resizeMemory(padBuffer, 8 * p)) {
                logError("device %u: failed to allocate padding buffers", device.index);
                return false;
            }
        }
        if (request.rgbC) {
            if (!resizeMemory(filterPadBuffer, 8 * p)) {
                logError("device %u: failed to allocate filter padding buffer", device.index);
                return false;
            }
        } else {
            device.freeMemory(filterPadBuffer);
        }
    } else {
        device.freeMemory(padMask);
        device.freeMemory(padBuffer);
        device.freeMemory(filterPadBuffer);
    }
    if (postProcessing || padding) {
        // The two scratch buffers hold one value of two bytes per pixel and serve both
        // post-processing and padding, which run one after the other.
        if (postProcA.size != 2 * p || postProcB.size != 2 * p || !postProcA.address || !postProcB.address) {
            device.freeMemory(postProcA);
            device.freeMemory(postProcB);
            if (!resizeMemory(postProcA, 2 * p) || !resizeMemory(postProcB, 2 * p)) {
                logError("device %u: failed to allocate post-proc buffers", device.index);
                return false;
            }
        }
    } else if (!enabled) {
        device.freeMemory(postProcA);
        device.freeMemory(postProcB);
    }

    if (!request.film) {
        // The deep path would pin the main channel of a film that does not exist.
        logError("device %u: tonemap request without film data", device.index);
        return false;
    }
    // Branches off before the output check and the imager block: deepTonemap tests the output
    // itself and does not use the block.
    if (request.deepSamples) return deepTonemap(request, size);
    if (!request.output) {
        logError("device %u: tonemap request without result buffer", device.index);
        return false;
    }

    const int32_t stereo = camera.stereoOutput();
    const bool thinLens = !camera.isPanoramic() && !camera.isBaking();
    bool ok = fillImagerParams(request, kernel, stereo, thinLens, runPostProcessing, padding);
    if (ok && postProcessing)
        ok = kernels.postProcess(request.postProcessing, imagerBlock, size, stereo, postProcA, postProcB,
                                 postProcBuffer);
    if (ok && padding) {
        // padMask serves as the third scratch buffer, which is cleared again for each channel. The
        // second pass, for the filtered colour, runs when the request has an rgbC group.
        ok = kernels.padBakedTexture(request.paddingSize, request.edgeStrength, imagerBlock, size, postProcA, postProcB,
                                     padMask, false);
        if (ok && request.rgbC)
            ok = kernels.padBakedTexture(request.paddingSize, request.edgeStrength, imagerBlock, size, postProcA,
                                         postProcB, padMask, true);
    }
    if (ok) {
        uint32_t type = 0;
        // Read back from the block so that the kernel choice agrees with the type that was
        // uploaded.
        std::memcpy(&type, imagerBlock.data() + ImagerParamsLayout::channelType, sizeof(type));
        ok = kernels.tonemap(type != 0, size, tonemapRowsPerSlice, stereo, request.swapEyes, tonemapBuffers,
                             *request.output);
    }
    // Reached on success and on failure, so a fill that stopped half way also gives its pins back.
    releaseFilmPins();
    return ok;
}

// Pins the weight plane, the samples, the counts and the result, and hands their device addresses
// to the kernel. Failures set ok instead of returning, so that control reaches the clean-up at the
// end.
bool CudaRenderOperations::deepTonemap(const FilmTonemapRequest& request, Vec2<uint32_t> size) {
    PinnedMemory weights, samples, counts, result;
    bool ok = true;
    uint8_t* start = request.film + uint64_t(request.mainChannel) * request.channelBytes;
    auto registered = registeredMemory.find(start);
    // A registration kept by an earlier request is taken over if it covers the whole plane.
    if (registered != registeredMemory.end() && registered->second.size >= request.channelBytes) {
        weights = registered->second;
    } else {
        weights = device.pinHostMemory(start, request.channelBytes, false);
        if (!weights.address) {
            logError("device %u: failed to pin weigths buffer", device.index);
            ok = false;
        } else if (!request.temporary) {
            if (registered != registeredMemory.end()) {
                device.freePinnedMemory(registered->second);
                registeredMemory.erase(registered);
            }
            registeredMemory[start] = weights;
        }
    }
    if (ok) {
        samples = device.pinHostMemory(request.deepSamples, request.deepSampleBytes, false);
        counts = device.pinHostMemory(request.deepCounts, request.deepCountBytes, false);
        if (!samples.address || !counts.address) {
            logError("device %u: failed to pin film buffer", device.index);
            ok = false;
        }
    }
    if (ok) {
        // The result is allocated once the inputs are pinned. A missing output or a failed
        // allocation leaves result empty and ends in the error below.
        uint8_t* pixels = request.output ? request.output->allocateBuffer() : nullptr;
        if (pixels) result = device.pinHostMemory(pixels, request.output->byteSize(), false);
        if (!result.address) {
            logError("device %u: failed to pin tonemap result buffer", device.index);
            ok = false;
        }
    }
    if (ok && !kernels.deepTonemap(size, weights.address, samples.address, counts.address, result.address)) {
        logError("device %u: failed to run deep tonemap kernel", device.index);
        ok = false;
    }
    // The weights may be a kept registration, so they go through freePin. The other three are not
    // entered in registeredMemory and are unregistered directly, skipping those that were not
    // pinned.
    freePin(weights);
    for (PinnedMemory* pinned : {&samples, &counts, &result})
        if (pinned->address) device.freePinnedMemory(*pinned);
    return ok;
}

// Runs the pick kernel on the film with post-processing and padding switched off in the imager
// block. The colour is written on success alone; on failure the caller's value is untouched.
bool CudaRenderOperations::pickWhitePoint(Vec2<uint32_t> position, const FilmTonemapRequest& request,
                                          const KernelSettingsData& kernel, bool thinLens, int32_t stereo,
                                          Vec3<float>& colour) {
    // Allocated on first use and kept for later picks, as its size does not depend on the image.
    if (!whitePointBuffer.address) {
        whitePointBuffer = device.allocateMemory(whitePointBytes);
        if (!whitePointBuffer.address) {
            logError("device %u: failed to allocate white point pick data", device.index);
            return false;
        }
    }
    if (!fillImagerParams(request, kernel, stereo, thinLens, false, false)) {
        releaseFilmPins();
        return false;
    }
    if (!kernels.pickWhitePoint(position, whitePointBuffer)) {
        logError("device %u: white point picking failed", device.index);
        releaseFilmPins();
        return false;
    }
    // The read-back below needs whitePointBuffer and not the film, so the pins can go first.
    releaseFilmPins();
    float rgb[3] = {0, 0, 0};
    if (!device.copyMemory(rgb, whitePointBuffer, false)) {
        logError("device %u: failed to fetch pick data", device.index);
        return false;
    }
    colour = {rgb[0], rgb[1], rgb[2]};
    return true;
}

}  // namespace Veltra
