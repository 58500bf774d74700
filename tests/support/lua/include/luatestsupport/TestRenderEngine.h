// A render engine double behind the scripting host's render engine seam. It installs itself for its
// lifetime, records what the host asks of it (callbacks, pauses, restarts, target, passes, region, modes)
// and, after each restart, posts its queued deliveries (new images of a change level, statistics, failures)
// to the message loop one per message, calling the callbacks the host registered, as the engine would.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "lua/host/LuaRenderEngine.h"

namespace Veltra::luatestsupport {

class TestRenderEngine : public LuaRenderEngine {
public:
    struct Delivery {
        enum Kind { IMAGE, STATISTICS, FAILURE } kind = IMAGE;
        uint64_t level = 1;
        float samples = 1;
        float maxSamples = 16;
        float renderTime = 0;
        uint32_t renderState = 1;
    };

    TestRenderEngine();
    ~TestRenderEngine() override;
    TestRenderEngine(const TestRenderEngine&) = delete;
    TestRenderEngine& operator=(const TestRenderEngine&) = delete;

    // Whether any of the three result callbacks is registered.
    bool hasCallbacks() const;
    void* newImageUserData() const { return newImageData_; }
    // Posts the next queued delivery now (also done after every restart).
    void postNext();

    // ---- what the double answers
    std::deque<Delivery> deliveries;
    // The current change level; currentLevelSource, when set, answers instead.
    uint64_t currentLevel = 1;
    std::function<uint64_t()> currentLevelSource;
    unsigned deviceCount = 1;
    bool grabSucceeds = true;
    // Images in each grabbed result (the first carries the delivery's figures).
    unsigned imagesPerResult = 1;
    // The pixels of every image: 2 x 2 LDR_RGBA, rows 0 and 1 distinguishable.
    std::vector<uint8_t> pixels{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    uint64_t memoryUsed = 0, memoryFree = 0, memoryTotal = 0;
    uint32_t counters[6] = {};
    bool tonemapSucceeds = true;
    // The passes whose images a synchronous tonemap returns.
    std::vector<RenderPassId> tonemapPasses{RENDER_PASS_BEAUTY};

    // ---- what the host did
    int pauses = 0, continues = 0, restarts = 0, stops = 0, grabs = 0, releases = 0, tonemaps = 0, previews = 0;
    ApiNode* renderTarget = nullptr;
    std::vector<RenderPassId> asyncPasses{RENDER_PASS_BEAUTY};
    bool regionActive = false;
    Vec2<unsigned int> regionMin{0, 0}, regionMax{0, 0};
    unsigned featherWidth = 0;
    SubSampleMode subSampleMode = SUBSAMPLE_NONE;
    ClayMode clay = CLAY_MODE_NONE;
    std::vector<unsigned> activated;

    // ---- the seam
    void setOnNewImageCallback(ApiRenderEngine::NewImageCallback callback, void* userData) override;
    void setOnNewStatisticsCallback(ApiRenderEngine::Callback callback, void* userData) override;
    void setOnRenderFailureCallback(ApiRenderEngine::Callback callback, void* userData) override;
    bool setRenderTargetNode(ApiNode* node) override;
    ApiNode* getRenderTargetNode() override { return renderTarget; }
    void setRenderRegion(bool active, Vec2<unsigned int> min, Vec2<unsigned int> max, unsigned feather) override;
    void getRenderRegion(bool& active, Vec2<unsigned int>& min, Vec2<unsigned int>& max, unsigned& feather) override;
    bool setAsyncTonemapRenderPasses(const ApiArray<RenderPassId>& passes) override;
    void asyncTonemapRenderPasses(ApiArray<RenderPassId>& passes) override;
    void freeTonemapPasses(ApiArray<RenderPassId>& passes) override;
    void setSubSampleMode(SubSampleMode mode) override { subSampleMode = mode; }
    SubSampleMode getSubSampleMode() override { return subSampleMode; }
    void setClayMode(ClayMode mode) override { clay = mode; }
    ClayMode clayMode() override { return clay; }
    void pauseRendering() override { ++pauses; }
    void continueRendering() override { ++continues; }
    bool isRenderingPaused() override { return pauses > 0; }
    void restartRendering() override;
    void stopRendering() override { ++stops; }
    uint64_t getCurrentChangeLevel() override;
    uint64_t getRenderImageChangeLevel() override { return current_.level; }
    bool grabRenderResult(ApiArray<ApiRenderImage>& images) override;
    void releaseRenderResult() override { ++releases; }
    void freeRenderImages(ApiArray<ApiRenderImage>& images) override;
    bool synchronousTonemap(const RenderPassId* passes, uint64_t count, TonemapType type,
                            ApiArray<ApiRenderImage>& images) override;
    bool synchronousTonemapAllRenderPasses(TonemapType type, ApiArray<ApiRenderImage>& images) override;
    void getRenderStatistics(RenderResultStatistics& statistics) override;
    void getRenderResultStatistics(RenderResultStatistics& statistics) override;
    bool previewMaterial(const ApiNode* node, unsigned width, unsigned height, unsigned maxSamples, float objectSize,
                         PreviewType type, uint8_t* buffer) override;
    unsigned getDeviceCount() override { return deviceCount; }
    const char* getDeviceName(unsigned index) override;
    int32_t getDeviceComputeModel(unsigned index) override { return 50 + static_cast<int32_t>(index); }
    bool getRenderDeviceActivity(unsigned index) override { return index == 0; }
    void setRenderDeviceActivity(unsigned index, bool active) override;
    bool isSupportedDevice(unsigned) override { return true; }
    RenderDeviceState renderDeviceState(unsigned) override { return static_cast<RenderDeviceState>(0); }
    void getMemoryUsage(uint64_t& used, uint64_t& available, uint64_t& total, uint32_t& triangles,
                        uint32_t& displacedTriangles, uint32_t& hairSegments, uint32_t& meshes, uint32_t& voxels,
                        uint32_t& spheres) override;

private:
    void deliver(const Delivery& delivery);
    ApiRenderImage imageOf(RenderPassId pass) const;

    LuaRenderEngine* previous_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Delivery current_;
    ApiRenderEngine::NewImageCallback newImage_ = nullptr;
    void* newImageData_ = nullptr;
    ApiRenderEngine::Callback newStatistics_ = nullptr;
    void* newStatisticsData_ = nullptr;
    ApiRenderEngine::Callback failure_ = nullptr;
    void* failureData_ = nullptr;
};

}  // namespace Veltra::luatestsupport
