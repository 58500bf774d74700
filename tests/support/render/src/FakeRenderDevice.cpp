// The scripted, logging render device of the tests.
#include "rendertestsupport/FakeRenderDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/devicedata/EnvironmentLayout.h"
#include "render/devicedata/GeometryParamsLayout.h"
#include "render/integration/ShaderImage.h"

#include "render/RenderMutex.h"
#include "render/TonemapResult.h"
#include "render/film/RenderFilmResult.h"
#include "render/film/RenderFilmWork.h"
#include "render/target/TonemapJob.h"
#include "render/thread/DeviceRenderThread.h"

namespace testsupport {

namespace {

// The fake's tonemap of one job: see postProcessAndTonemap in the header.
void writePatternPixels(const Veltra::TonemapJob& job, Veltra::Vec2<uint32_t> resolution, uint32_t source) {
    TonemapResultBuffer* out = job.buffer.get();
    // The height is used as a divisor below, so an empty resolution has to leave here.
    if (out == nullptr || resolution.x == 0 || resolution.y == 0) return;
    const uint32_t channels = out->channelCount();
    const uint64_t pixelBytes = uint64_t(resolution.x) * channels;
    // The sample format is inferred from the pitch. For 10 pixels of 4 channels pixelBytes is 40:
    // a pitch of 160 or more means 4-byte floats, 40 to 159 means single bytes, and less than 40
    // is rejected below.
    const uint32_t bytesPerChannel = out->pitch() >= 4 * pixelBytes ? 4 : 1;
    // A buffer its own rows do not fit in is left alone.
    if (out->pitch() < bytesPerChannel * pixelBytes || uint64_t(out->pitch()) * resolution.y > out->byteSize()) return;
    uint8_t* pixels = out->allocateBuffer();
    if (pixels == nullptr) return;

    const RenderFilmBuffer* film = job.filmBuffer.get();
    // Without film data the plane length is 0, which makes every read below return 0 instead of
    // touching memory.
    const uint64_t planeFloats = film != nullptr && film->data() != nullptr ? film->planeSize() / sizeof(float) : 0;
    // The film's row length is derived from its plane: 640 floats over 10 rows give a pitch of 64,
    // which may exceed the visible width.
    const uint64_t filmPitch = planeFloats / resolution.y;
    // Rows narrower than the resolution would be read past their end, so such a film counts as
    // having no planes. The division is reached only when the plane size is not 0.
    const uint64_t planeCount = planeFloats != 0 && filmPitch >= resolution.x ? film->size() / film->planeSize() : 0;
    // Channels are stored as whole planes one after another, so a channel number selects a plane
    // and the index a float in it. A channel beyond the last plane reads as 0.
    auto read = [&](uint32_t channel, uint64_t index) {
        return channel < planeCount ? film->data()[channel * planeFloats + index] : 0.0f;
    };
    for (uint32_t y = 0; y < resolution.y; ++y) {
        uint8_t* row = pixels + uint64_t(y) * out->pitch();
        for (uint32_t x = 0; x < resolution.x; ++x) {
            const uint64_t index = uint64_t(y) * filmPitch + x;
            const float weight = read(job.channels.weightChannel, index);
            // Source 0 means no channel was chosen, so the value is 0 rather than the content of
            // plane 0.
            const float value = source != 0 ? read(source, index) : 0.0f;
            uint8_t* pixel = row + uint64_t(x) * channels * bytesPerChannel;
            if (bytesPerChannel == 1) {
                std::fill(pixel, pixel + channels - 1, FakeRenderDevice::patternByte(value, weight));
                pixel[channels - 1] = 255;
                continue;
            }
            // Float output keeps the plain average, without the scaling by 16 and the clamping
            // that patternByte applies. A pixel without weight becomes 0 instead of dividing by
            // zero.
            const float quotient = weight > 0.0f ? value / weight : 0.0f;
            // Copied bytewise because the row is a byte pointer with no promise of float
            // alignment.
            for (uint32_t c = 0; c + 1 < channels; ++c) std::memcpy(pixel + 4 * c, &quotient, sizeof(float));
            const float opaque = 1.0f;
            std::memcpy(pixel + 4 * (channels - 1), &opaque, sizeof(float));
        }
    }
}

}  // namespace

// Answers queue up per operation and are used one per call, in the order given. Calls beyond the
// queue fall back to the default answer.
void FakeRenderDevice::scriptNext(const std::string& operation, bool ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripted_[operation].push_back(ok);
}

// Applies once, to the first call whose arguments are all equal to these. With "renderPreview",
// {2} and false, pass 2 fails while passes 0 and 1 leave the entry waiting.
void FakeRenderDevice::scriptNextWith(const std::string& operation, std::vector<int64_t> arguments, bool ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    scriptedCalls_.push_back({operation, std::move(arguments), ok});
}

// Used when no scripted answer fits. An operation with no default set succeeds.
void FakeRenderDevice::setDefaultAnswer(const std::string& operation, bool ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    defaults_[operation] = ok;
}

// Handed out only while real threads are off. The device neither starts nor deletes this thread,
// so the caller keeps ownership.
void FakeRenderDevice::setRenderThreadToCreate(Veltra::RenderThread* thread) {
    std::lock_guard<std::mutex> lock(mutex_);
    threadToCreate_ = thread;
}

void FakeRenderDevice::setMemoryUsage(const Veltra::DeviceMemoryUsage& usage) {
    std::lock_guard<std::mutex> lock(mutex_);
    usage_ = usage;
}

std::vector<DeviceCall> FakeRenderDevice::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<std::string> FakeRenderDevice::operations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> names;
    for (const DeviceCall& call : calls_) names.push_back(call.operation);
    return names;
}

size_t FakeRenderDevice::callCount(const std::string& operation) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t count = 0;
    for (const DeviceCall& call : calls_) count += call.operation == operation ? 1 : 0;
    return count;
}

int FakeRenderDevice::lockViolations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lockViolations_;
}

Veltra::RenderThread* FakeRenderDevice::renderThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return renderThread_;
}

// Forgets the recorded calls and violations only; scripted answers, defaults and the current
// thread stay.
void FakeRenderDevice::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    lockViolations_ = 0;
}

// Call this before a thread is created: deleteRenderThread decides by this flag whether to delete,
// so switching later would make it delete a thread passed in by the test.
void FakeRenderDevice::useRealRenderThreads() {
    std::lock_guard<std::mutex> lock(mutex_);
    realThreads_ = true;
}

void FakeRenderDevice::setRenderFunction(RenderFunction function) {
    std::lock_guard<std::mutex> lock(mutex_);
    renderFunction_ = std::move(function);
}

void FakeRenderDevice::renderPattern() {
    setRenderFunction([](const RenderFilmWork& work, RenderFilmResult& result) {
        // Channel count 0 means the result size must come from the tile's byteSize, which
        // therefore has to be set.
        return fillPatternSlice(work, result, 0);
    });
}

bool FakeRenderDevice::fillPatternSlice(const RenderFilmWork& work, RenderFilmResult& result, uint32_t channelCount) {
    // pixelCount is the distance between planes, so it must cover pitch times rows, or the rows of
    // one plane would run into the next.
    const uint64_t planeFloats = work.tile.pixelCount;
    // The tile's own size wins over the computed one. For 64 pixels and 2 channels the fallback is
    // 64 * 2 * 4 = 512 bytes.
    const uint64_t bytes =
        work.tile.byteSize != 0 ? work.tile.byteSize : planeFloats * channelCount * sizeof(float);
    if (!result.resize(bytes)) return false;
    float* values = result.hostFloats();
    // Zeroes row padding and the planes after the second, which the loop does not write, so no
    // earlier slice's values remain there.
    std::fill(values, values + bytes / sizeof(float), 0.0f);
    const float samplesPerPixel = float(work.splitSamples().first);
    const bool secondPlane = bytes / sizeof(float) >= 2 * planeFloats;
    for (uint32_t y = 0; y < work.tile.size[1]; ++y)
        for (uint32_t x = 0; x < work.tile.size[0]; ++x) {
            const uint64_t at = uint64_t(y) * work.tile.pitch + x;
            values[at] = samplesPerPixel;
            if (!secondPlane) continue;
            // Film coordinates, not tile coordinates, go into the hash, so with equal sample index
            // and random value a pixel gets the same number however the film is cut into tiles.
            const uint32_t px = work.tile.offset[0] + x, py = work.tile.offset[1] + y;
            // Unsigned arithmetic wraps harmlessly here. Pixel (1, 0) with sample index and random
            // value 0 gives 73856093, and 73856093 % 16 = 13 is stored.
            const uint32_t hash = (px * 73856093u) ^ (py * 19349663u) ^ (work.sampleIndices[0] * 83492791u) ^
                                  work.randomValues[0];
            // Small integers add up exactly in any merge order.
            values[planeFloats + at] = float(hash % 16u);
        }
    result.setSampleCount(work.sampleCount);
    result.setPitch(work.tile.pitch);
    return true;
}

uint8_t FakeRenderDevice::patternByte(float value, float weight) {
    // Written as a negated comparison so that a NaN weight is caught along with zero and negative
    // ones.
    if (!(weight > 0.0f)) return 0;
    // A value of 30 over a weight of 4 gives 7.5 * 16 = 120. The pattern's highest value, 15 for
    // one sample, gives 240 and so stays below the clamp.
    const float scaled = value / weight * 16.0f;
    if (!(scaled > 0.0f)) return 0;  // negative and NaN
    // Clamped before the conversion, since a larger number would wrap around in 8 bits.
    return scaled >= 255.0f ? 255 : uint8_t(std::lround(scaled));
}

bool FakeRenderDevice::postProcessAndTonemap(Veltra::TonemapJob& job, const KernelSettingsData&,
                                             Veltra::Vec2<uint32_t> resolution, const Veltra::KernelCamera&,
                                             bool applyPostProcessing) {
    const bool greyscale = job.buffer != nullptr && job.buffer->isGreyscale();
    const uint32_t source = greyscale ? job.channels.monoChannel : job.channels.colorChannel;
    // Asked before any pixel is written, so a scripted failure leaves the buffer untouched. The
    // order of this list is what scriptNextWith has to match.
    if (!answer("postProcessAndTonemap", {resolution.x, resolution.y, applyPostProcessing, job.passId,
                                          job.channels.weightChannel, source, job.samples}))
        return false;
    // The result does not tell whether pixels were written: an unsuitable buffer is skipped and
    // the call still succeeds.
    writePatternPixels(job, resolution, source);
    return true;
}

Veltra::RenderThread* FakeRenderDevice::createRenderThread(Veltra::RenderTarget& target) {
    // The render target's update starts the render threads under its main mutex (through the device
    // manager); making and starting a thread does no device work, so this call is recorded without the lock
    // check.
    std::lock_guard<std::mutex> lock(mutex_);
    // Must come before answerLocked, which compares scripted arguments with those of the last
    // recorded call.
    calls_.push_back({"createRenderThread", {}, 0, std::this_thread::get_id(), false});
    const bool ok = answerLocked("createRenderThread");
    // A second thread is refused, as on a real device.
    if (!ok || renderThread_ != nullptr) return nullptr;
    if (!realThreads_) {
        renderThread_ = threadToCreate_;
        return renderThread_;
    }
    // The device owns this thread until deleteRenderThread. It is started with mutex_ held, so its
    // first recorded device call waits until this method has returned.
    auto* thread = new Veltra::DeviceRenderThread("CUDA thread " + juce::String(index_), *this, target);
    renderThread_ = thread;
    thread->startThread();
    return thread;
}

void FakeRenderDevice::deleteRenderThread() {
    // Recorded and checked for held render mutexes like device work, but the answer is ignored:
    // the thread goes away even if a failure was scripted.
    answer("deleteRenderThread", {});
    Veltra::RenderThread* thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only a thread made by this device is deleted; for one supplied by the test the pointer
        // stays null and the delete below does nothing.
        thread = realThreads_ ? renderThread_ : nullptr;
        renderThread_ = nullptr;
    }
    // Done without mutex_, because the thread may still be inside a device call that needs it in
    // order to finish.
    delete thread;
}

bool FakeRenderDevice::render(const RenderFilmWork& work, const KernelSettingsData&,
                              const RenderLayerSettingsData&, const RenderPassBeautyData&, const RenderPassInfoData&,
                              float, float, float, uint32_t clayMode, int32_t shutterAlignment,
                              bool noInstanceMatrices, bool usesDirt, bool noVolumes,
                              RenderFilmResult& result) {
    // A scripted failure returns at once, without waiting for the result buffer or changing it.
    if (!answer("render", {clayMode, shutterAlignment, noInstanceMatrices, usesDirt, noVolumes})) return false;
    // As a device does: the download waits until the film merged what the buffer held before.
    if (!result.waitUntilFree()) return false;
    RenderFunction function;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied so that it runs without mutex_: a slow function does not block other calls, and
        // it may itself use this device.
        function = renderFunction_;
    }
    // Without a render function the call succeeds and leaves the buffer's content as it was.
    return !function || function(work, result);
}

bool FakeRenderDevice::uploadEnvironment(const Veltra::EnvironmentSamplingParams& sampling,
                                         const Veltra::DaylightModelData& daylight, bool visible, bool rebuild) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&daylight);
    // One nonzero byte anywhere in the struct is enough to count as set; only an all-zero struct
    // is recorded as unset.
    const bool daylightSet = std::any_of(bytes, bytes + sizeof(daylight), [](uint8_t b) { return b != 0; });
    return answer("uploadEnvironment",
                  {visible, rebuild, sampling.textureReference, sampling.daylight, daylightSet});
}

void FakeRenderDevice::buildImageTable(uint32_t textureSet, const std::vector<Veltra::ShaderImage>& images,
                                       const std::vector<Veltra::ImageLink>& links,
                                       std::vector<Veltra::ShaderNode>& nodes) {
    // Just the sizes are recorded. The nodes are not changed and the answer is dropped, as there
    // is no result to return.
    answer("buildImageTable", {textureSet, int64_t(images.size()), int64_t(links.size()), int64_t(nodes.size())});
}

bool FakeRenderDevice::uploadGeometryParams(const Veltra::GeometryParams& params, uint32_t firstCount,
                                            uint32_t secondCount) {
    // Bounds are recorded as whole numbers, x only, with halves rounded away from zero: 0.4
    // becomes 0 and -1.5 becomes -2. Tests should use bounds that survive this.
    return answer("uploadGeometryParams", {firstCount, secondCount, std::lround(params.boundsMin[0]),
                                           std::lround(params.boundsMax[0])});
}

void FakeRenderDevice::releaseRegisteredMemory() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded directly instead of through answer, so holding a render mutex is no violation here
    // and no scripted answer is used up.
    calls_.push_back({"releaseRegisteredMemory", {}, 0, std::this_thread::get_id(), false});
}

Veltra::DeviceMemoryUsage FakeRenderDevice::memoryUsage() {
    // Only reads figures: the render target recounts its devices' memory under its mutex, so this call is
    // recorded without the lock check.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back({"memoryUsage", {}, 0, std::this_thread::get_id(), false});
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return usage_;
}

bool FakeRenderDevice::renderPreview(const Veltra::PreviewShaderData&, uint32_t passNumber, uint32_t& samplesDone) {
    const bool ok = answer("renderPreview", {passNumber});
    // Pass numbers start at 0, so pass 3 reports 4 samples done; a failed pass reports 0.
    samplesDone = ok ? passNumber + 1 : 0;
    return ok;
}

// The common path of device work: checks that the calling thread holds no render mutex, records
// the call, then picks its answer. A violation fails the running test but does not stop the call,
// so the code under test carries on and the call is still logged.
bool FakeRenderDevice::answer(const char* operation, std::vector<int64_t> arguments, uint64_t byteCount) {
    const std::vector<const Veltra::RenderMutex*> held = Veltra::RenderMutex::heldByCurrentThread();
    if (!held.empty()) {
        std::string names;
        for (const Veltra::RenderMutex* mutex : held) names += std::string(names.empty() ? "" : ", ") + mutex->name();
        ADD_FAILURE() << "device " << index_ << ": " << operation << " called while holding " << names;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({operation, std::move(arguments), byteCount, std::this_thread::get_id(), !held.empty()});
    if (!held.empty()) ++lockViolations_;
    return answerLocked(operation);
}

// The caller must hold mutex_ and have just recorded the call. An entry with matching arguments
// comes first, then the operation's queue, then its default, then success. If an exact entry says
// false and the queue holds true, the first matching call fails and the second takes the true.
bool FakeRenderDevice::answerLocked(const char* operation) {
    for (auto call = scriptedCalls_.begin(); call != scriptedCalls_.end(); ++call) {
        if (call->operation != operation || call->arguments != calls_.back().arguments) continue;
        const bool ok = call->ok;
        // The answer was copied out first because erasing destroys the entry; returning right away
        // keeps the invalid iterator from being used.
        scriptedCalls_.erase(call);
        return ok;
    }
    auto script = scripted_.find(operation);
    if (script != scripted_.end() && !script->second.empty()) {
        const bool ok = script->second.front();
        script->second.pop_front();
        return ok;
    }
    auto fallback = defaults_.find(operation);
    return fallback == defaults_.end() || fallback->second;
}

}  // namespace testsupport
