// The render engine as the scripting host and the render module reach it. The base class forwards every
// operation to the exported render API (Veltra::ApiRenderEngine); tests put a double in its place that
// overrides what it observes or fakes. Message thread only.
#pragma once

#include <cstdint>

#include "veltra/ApiRenderEngine.h"

namespace Veltra {

class LuaRenderEngine {
public:
    virtual ~LuaRenderEngine() = default;

    // ---- callbacks
    virtual void setOnNewImageCallback(ApiRenderEngine::NewImageCallback callback, void* userData);
    virtual void setOnNewStatisticsCallback(ApiRenderEngine::Callback callback, void* userData);
    virtual void setOnRenderFailureCallback(ApiRenderEngine::Callback callback, void* userData);

    // ---- what is rendered and how
    virtual bool setRenderTargetNode(ApiNode* node);
    virtual ApiNode* getRenderTargetNode();
    virtual void setRenderRegion(bool active, Vec2<unsigned int> min, Vec2<unsigned int> max, unsigned featherWidth);
    virtual void getRenderRegion(bool& active, Vec2<unsigned int>& min, Vec2<unsigned int>& max,
                                 unsigned& featherWidth);
    virtual bool setAsyncTonemapRenderPasses(const ApiArray<RenderPassId>& passes);
    virtual void asyncTonemapRenderPasses(ApiArray<RenderPassId>& passes);
    virtual void freeTonemapPasses(ApiArray<RenderPassId>& passes);
    virtual void setSubSampleMode(SubSampleMode mode);
    virtual SubSampleMode getSubSampleMode();
    virtual void setClayMode(ClayMode mode);
    virtual ClayMode clayMode();

    // ---- control and change levels
    virtual void pauseRendering();
    virtual void continueRendering();
    virtual bool isRenderingPaused();
    virtual void restartRendering();
    virtual void stopRendering();
    virtual uint64_t getCurrentChangeLevel();
    virtual uint64_t getRenderImageChangeLevel();

    // ---- results
    virtual bool grabRenderResult(ApiArray<ApiRenderImage>& images);
    virtual void releaseRenderResult();
    virtual void freeRenderImages(ApiArray<ApiRenderImage>& images);
    virtual bool synchronousTonemap(const RenderPassId* passes, uint64_t count, TonemapType type,
                                    ApiArray<ApiRenderImage>& images);
    virtual bool synchronousTonemapAllRenderPasses(TonemapType type, ApiArray<ApiRenderImage>& images);
    virtual void getRenderStatistics(RenderResultStatistics& statistics);
    virtual void getRenderResultStatistics(RenderResultStatistics& statistics);
    virtual bool previewMaterial(const ApiNode* node, unsigned width, unsigned height, unsigned maxSamples,
                                 float objectSize, PreviewType type, uint8_t* buffer);

    // ---- devices and memory
    virtual unsigned getDeviceCount();
    virtual const char* getDeviceName(unsigned index);
    virtual int32_t getDeviceComputeModel(unsigned index);
    virtual bool getRenderDeviceActivity(unsigned index);
    virtual void setRenderDeviceActivity(unsigned index, bool active);
    virtual bool isSupportedDevice(unsigned index);
    virtual RenderDeviceState renderDeviceState(unsigned index);
    virtual void getMemoryUsage(uint64_t& used, uint64_t& available, uint64_t& total, uint32_t& triangles,
                                uint32_t& displacedTriangles, uint32_t& hairSegments, uint32_t& meshes,
                                uint32_t& voxels, uint32_t& spheres);
};

// The engine in use: the exported API unless a double was installed.
LuaRenderEngine& luaRenderEngine();
// Installs an engine (null: the exported API again) and returns the one it replaces (null for the API's).
LuaRenderEngine* setLuaRenderEngine(LuaRenderEngine* engine);

}  // namespace Veltra
