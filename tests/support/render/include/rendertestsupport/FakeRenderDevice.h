// A render device for tests: every operation answers from a script (success unless told otherwise), is logged
// with its arguments and byte count, and fails the running test when the calling thread holds a render-core
// lock. Safe to call from several threads. It can render an image of its own (renderPattern), which its
// tonemap turns into pixels, so a render's result depends only on what the films handed out.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/device/RenderDevice.h"

namespace testsupport {

// An upload of bytes that a table holds: the table given and the bytes' first address.
struct SharedUpload {
    uint32_t textureSet = 0, index = 0;
    const RefCounter* table = nullptr;
    const void* data = nullptr;
};

struct DeviceCall {
    std::string operation;
    std::vector<int64_t> arguments;
    uint64_t byteCount = 0;
    std::thread::id thread;
    bool heldRenderLock = false;
};

class FakeRenderDevice : public Veltra::RenderDevice {
public:
    explicit FakeRenderDevice(uint32_t index = 0) : index_(index) {}
    // Seeds the random state from this time and address.
    FakeRenderDevice(uint32_t index, uint32_t seedTime, uint64_t seedAddress)
        : RenderDevice(seedTime, seedAddress), index_(index) {}

    // The next call of the operation answers ok (queued; used up in order).
    void scriptNext(const std::string& operation, bool ok);
    // The next call of the operation with exactly these arguments answers ok; such answers come before the
    // operation's own queue.
    void scriptNextWith(const std::string& operation, std::vector<int64_t> arguments, bool ok);
    // The answer of the operation once its queue is empty (true unless set).
    void setDefaultAnswer(const std::string& operation, bool ok);
    // What createRenderThread hands out; null (the default) means the thread cannot be created.
    void setRenderThreadToCreate(Veltra::RenderThread* thread);
    // From now on createRenderThread makes and starts a real render thread ("CUDA thread " plus the index),
    // which deleteRenderThread deletes.
    void useRealRenderThreads();
    // What a successful render call does with the slice and the result buffer (nothing by default); its answer
    // is the call's.
    using RenderFunction = std::function<bool(const RenderFilmWork& work, RenderFilmResult& result)>;
    void setRenderFunction(RenderFunction function);
    // From now on a successful render call fills the slice with the fake's pattern (fillPatternSlice).
    void renderPattern();
    // The fake's pattern: plane 0 (the weight) holds the slice's samples per pixel in every pixel of its tile,
    // plane 1 per pixel a small integer (0 to 15) made of the pixel, the slice's first sample index and its
    // first random value, every other plane 0; the result counts the slice's samples. As the random values
    // come from the render seed, a film's contents depend only on the seed and the slices it handed out.
    // channelCount sizes the result only when the tile does not give its byte size. False when the result
    // buffer cannot be sized.
    static bool fillPatternSlice(const RenderFilmWork& work, RenderFilmResult& result, uint32_t channelCount);
    // The byte (LDR) the fake's tonemap writes for a pixel whose source channel holds value and whose weight
    // channel weight: value / weight (0 without weight) times 16, rounded and clamped to 255.
    static uint8_t patternByte(float value, float weight);
    void setMemoryUsage(const Veltra::DeviceMemoryUsage& usage);

    std::vector<DeviceCall> calls() const;
    std::vector<SharedUpload> sharedUploads() const {
        std::lock_guard lock(mutex_);
        return sharedUploads_;
    }
    std::vector<std::string> operations() const;
    size_t callCount(const std::string& operation) const;
    // Calls made while the caller held a render-core lock.
    int lockViolations() const;
    Veltra::RenderThread* renderThread() const;
    void clearCalls();

    bool isRemote() const override { return false; }
    bool isSupported() const override { return true; }
    uint32_t deviceIndex() const override { return index_; }
    std::string name() const override { return "fake device " + std::to_string(index_); }
    uint64_t runtimeDataMemory() const override { return 0; }
    uint64_t filmBufferMemory() const override { return 0; }
    uint64_t geometryMemory() const override { return 0; }
    uint64_t nodeSystemDataMemory() const override { return 0; }
    uint64_t imageTextureMemory() const override { return 0; }
    uint64_t otherMemory() const override { return 0; }
    std::string errorMessage() const override { return {}; }
    uint32_t pciBusId() const override { return 0; }
    uint32_t pciDeviceId() const override { return 0; }
    // Recorded without the lock check: the render target starts its render threads under its main mutex.
    Veltra::RenderThread* createRenderThread(Veltra::RenderTarget& target) override;
    void deleteRenderThread() override;
    bool bindToRenderThread() override { return answer("bindToRenderThread", {}); }
    void unbindFromRenderThread() override { answer("unbindFromRenderThread", {}); }
    void clearErrorMessage() override { answer("clearErrorMessage", {}); }
    Veltra::DeviceMemoryUsage memoryUsage() override;
    // Called by the render target under its main mutex (through the render thread); recorded without the lock
    // check.
    void releaseRegisteredMemory() override;
    bool uploadColorMatchingTables(const float (*)[4]) override {
        return answer("uploadColorMatchingTables", {}, kColorMatchingRows * 4 * sizeof(float));
    }
    bool uploadRgbBasisSpectra(const float (*)[4], const float (*)[4]) override {
        return answer("uploadRgbBasisSpectra", {}, 2 * kBasisSpectrumRows * 4 * sizeof(float));
    }
    bool uploadXyzToRgbMatrix(const float (*)[3]) override {
        return answer("uploadXyzToRgbMatrix", {}, 9 * sizeof(float));
    }
    bool uploadCamera(const Veltra::KernelCamera&, Veltra::Vec2<uint32_t> resolution, bool autofocus) override {
        return answer("uploadCamera", {resolution.x, resolution.y, autofocus}, 552);
    }
    bool uploadDataTexture(uint32_t textureSet, uint32_t index, const void*, uint64_t byteSize) override {
        return answer("uploadDataTexture", {textureSet, index}, byteSize);
    }
    // Logged as uploadDataTexture, and the table kept in sharedUploads().
    bool uploadSharedDataTexture(uint32_t textureSet, uint32_t index,
                                 const RefPtr<const RefCounter>& table, const void* data,
                                 uint64_t byteSize) override {
        {
            std::lock_guard lock(mutex_);
            sharedUploads_.push_back({textureSet, index, table.get(), data});
        }
        return uploadDataTexture(textureSet, index, data, byteSize);
    }
    bool uploadImages(uint32_t textureSet, const std::vector<Veltra::ShaderImage>&, uint64_t bytesToKeepFree) override {
        return answer("uploadImages", {textureSet, static_cast<int64_t>(bytesToKeepFree)});
    }
    // Arguments: the texture set and the sizes of the three lists.
    void buildImageTable(uint32_t textureSet, const std::vector<Veltra::ShaderImage>& images,
                         const std::vector<Veltra::ImageLink>& links, std::vector<Veltra::ShaderNode>& nodes) override;
    uint32_t selectTextureMode(bool noInstanceMatrices, uint64_t elementCount) override {
        answer("selectTextureMode", {noInstanceMatrices, static_cast<int64_t>(elementCount)});
        return 0;
    }
    // Arguments: the two counts, then the bounds' minimum x and maximum x rounded to whole numbers.
    bool uploadGeometryParams(const Veltra::GeometryParams& params, uint32_t firstCount, uint32_t secondCount) override;
    // Arguments: visible, rebuild, the block's texture reference and daylight byte, and whether the daylight
    // block holds any non-zero byte.
    bool uploadEnvironment(const Veltra::EnvironmentSamplingParams& sampling, const Veltra::DaylightModelData& daylight,
                           bool visible, bool rebuild) override;
    bool setupFilm(const RenderFilmData&, uint32_t secondValue, uint32_t workCount) override {
        return answer("setupFilm", {secondValue, workCount});
    }
    bool prepareWorkQueue(uint32_t count) override { return answer("prepareWorkQueue", {count}); }
    bool render(const RenderFilmWork&, const KernelSettingsData&, const RenderLayerSettingsData&,
                const RenderPassBeautyData&, const RenderPassInfoData&, float, float, float, uint32_t clayMode,
                int32_t shutterAlignment, bool noInstanceMatrices, bool usesDirt, bool noVolumes,
                RenderFilmResult& result) override;
    // Arguments: the resolution, applyPostProcessing, then the job's pass, weight channel, source channel (the
    // mono channel for a greyscale buffer, else the colour channel) and samples. A successful call writes every
    // pixel of the job's buffer from the job's film: the colour (or grey) channels take patternByte of the
    // source channel and the weight channel (an HDR buffer the quotient value / weight as a float, 0 without
    // weight), the last channel is opaque (255, or 1.0); a source channel of 0 or past the film reads 0.
    bool postProcessAndTonemap(Veltra::TonemapJob& job, const KernelSettingsData&, Veltra::Vec2<uint32_t> resolution,
                               const Veltra::KernelCamera&, bool applyPostProcessing) override;
    bool createDeepBinDistribution(DeepBinRequest&) override { return answer("createDeepBinDistribution", {}); }
    bool pick(Veltra::Vec2<uint32_t> pixel, std::vector<Veltra::PickIntersection>&, float) override {
        return answer("pick", {pixel.x, pixel.y});
    }
    bool pickWhitePoint(Veltra::Vec2<uint32_t> pixel, Veltra::TonemapJob&, const KernelSettingsData&,
                        bool thinLensOnly, int32_t stereoOutput, Veltra::Vec3<float>&) override {
        return answer("pickWhitePoint", {pixel.x, pixel.y, thinLensOnly, stereoOutput});
    }
    Veltra::RenderError beginPreview() override { return code(answer("beginPreview", {})); }
    Veltra::RenderError endPreview() override { return code(answer("endPreview", {})); }
    bool allocatePreviewBuffer(Veltra::Vec2<uint32_t> size) override {
        return answer("allocatePreviewBuffer", {size.x, size.y});
    }
    void freePreviewBuffer() override { answer("freePreviewBuffer", {}); }
    void clearPreviewBuffer() override { answer("clearPreviewBuffer", {}); }
    Veltra::RenderError uploadPreviewData(const Veltra::PreviewShaderData* data) override {
        return code(answer("uploadPreviewData", {data != nullptr}));
    }
    bool renderPreview(const Veltra::PreviewShaderData&, uint32_t passNumber, uint32_t& samplesDone) override;
    bool tonemapPreview(uint32_t samples, TonemapResult&) override { return answer("tonemapPreview", {samples}); }

private:
    static Veltra::RenderError code(bool ok) {
        return ok ? Veltra::RENDER_ERROR_NONE : Veltra::RENDER_ERROR_UNSPECIFIED;
    }
    bool answer(const char* operation, std::vector<int64_t> arguments, uint64_t byteCount = 0);
    // The scripted answer to the call last logged; under mutex_.
    bool answerLocked(const char* operation);

    const uint32_t index_;
    mutable std::mutex mutex_;
    std::vector<DeviceCall> calls_;
    std::vector<SharedUpload> sharedUploads_;
    std::map<std::string, std::deque<bool>> scripted_;
    struct ScriptedCall {
        std::string operation;
        std::vector<int64_t> arguments;
        bool ok;
    };
    std::deque<ScriptedCall> scriptedCalls_;
    std::map<std::string, bool> defaults_;
    Veltra::RenderThread* threadToCreate_ = nullptr;
    bool realThreads_ = false;
    RenderFunction renderFunction_;
    Veltra::RenderThread* renderThread_ = nullptr;
    Veltra::DeviceMemoryUsage usage_;
    int lockViolations_ = 0;
};

}  // namespace testsupport
