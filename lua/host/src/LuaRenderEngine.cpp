// The render engine seam of the scripting host: the exported render API behind it by default.
#include "lua/host/LuaRenderEngine.h"

namespace Veltra {

namespace {

// Sends the render calls of the scripting host through one replaceable object. luaRenderEngine()
// gives the installed engine, or apiEngine when none is installed, and the methods below hand
// their arguments on unchanged to the ApiRenderEngine functions of the same name. No state is kept
// here beyond the choice of engine, so the order of calls matters only to the engine behind them.
LuaRenderEngine apiEngine;
// Null stands for the default engine. The pointer is not owned: an installed engine must live
// until another one, or null, takes its place.
LuaRenderEngine* installed = nullptr;

}  // namespace

// The choice is made anew at each call, so a swap takes effect with the next one, while a
// reference kept across a swap still addresses the earlier engine.
LuaRenderEngine& luaRenderEngine() { return installed != nullptr ? *installed : apiEngine; }

// Gives back what was installed, or null if that was the default, so passing the returned value in
// again restores the earlier state. Installing A returns null, installing B then returns A, and
// passing A back ends the use of B.
LuaRenderEngine* setLuaRenderEngine(LuaRenderEngine* engine) {
    LuaRenderEngine* previous = installed;
    installed = engine;
    return previous;
}

void LuaRenderEngine::setOnNewImageCallback(ApiRenderEngine::NewImageCallback callback, void* userData) {
    // The qualifier is needed here and in the methods below: without it the name would find the
    // method itself, which would call itself without end.
    ApiRenderEngine::setOnNewImageCallback(callback, userData);
}
void LuaRenderEngine::setOnNewStatisticsCallback(ApiRenderEngine::Callback callback, void* userData) {
    ApiRenderEngine::setOnNewStatisticsCallback(callback, userData);
}
void LuaRenderEngine::setOnRenderFailureCallback(ApiRenderEngine::Callback callback, void* userData) {
    ApiRenderEngine::setOnRenderFailureCallback(callback, userData);
}
bool LuaRenderEngine::setRenderTargetNode(ApiNode* node) { return ApiRenderEngine::setRenderTargetNode(node); }
ApiNode* LuaRenderEngine::getRenderTargetNode() { return ApiRenderEngine::getRenderTargetNode(); }
void LuaRenderEngine::setRenderRegion(bool active, Vec2<unsigned int> min, Vec2<unsigned int> max,
                                      unsigned featherWidth) {
    // min and max have the same type, so a swapped pair would still compile; the order has to
    // follow the parameter list.
    ApiRenderEngine::setRenderRegion(active, min, max, featherWidth);
}
void LuaRenderEngine::getRenderRegion(bool& active, Vec2<unsigned int>& min, Vec2<unsigned int>& max,
                                      unsigned& featherWidth) {
    ApiRenderEngine::getRenderRegion(active, min, max, featherWidth);
}
bool LuaRenderEngine::setAsyncTonemapRenderPasses(const ApiArray<RenderPassId>& passes) {
    return ApiRenderEngine::setAsyncTonemapRenderPasses(passes);
}
void LuaRenderEngine::asyncTonemapRenderPasses(ApiArray<RenderPassId>& passes) {
    ApiRenderEngine::asyncTonemapRenderPasses(passes);
}
void LuaRenderEngine::freeTonemapPasses(ApiArray<RenderPassId>& passes) { ApiRenderEngine::freeTonemapPasses(passes); }
void LuaRenderEngine::setSubSampleMode(SubSampleMode mode) { ApiRenderEngine::setSubSampleMode(mode); }
SubSampleMode LuaRenderEngine::getSubSampleMode() { return ApiRenderEngine::getSubSampleMode(); }
void LuaRenderEngine::setClayMode(ClayMode mode) { ApiRenderEngine::setClayMode(mode); }
ClayMode LuaRenderEngine::clayMode() { return ApiRenderEngine::clayMode(); }
// The script render ends with this call, not with stopRendering().
void LuaRenderEngine::pauseRendering() { ApiRenderEngine::pauseRendering(); }
void LuaRenderEngine::continueRendering() { ApiRenderEngine::continueRendering(); }
bool LuaRenderEngine::isRenderingPaused() { return ApiRenderEngine::isRenderingPaused(); }
void LuaRenderEngine::restartRendering() { ApiRenderEngine::restartRendering(); }
void LuaRenderEngine::stopRendering() { ApiRenderEngine::stopRendering(); }
// LuaRenderCallbackHandler reads this after a restart and after each script callback, as the level
// that coming notifications must match.
uint64_t LuaRenderEngine::getCurrentChangeLevel() { return ApiRenderEngine::getCurrentChangeLevel(); }
// Belongs to the image that is ready, so it can differ from the current level when the scene has
// changed since.
uint64_t LuaRenderEngine::getRenderImageChangeLevel() { return ApiRenderEngine::getRenderImageChangeLevel(); }
// After a true return, fetchResult() copies what it needs, frees the images and then releases the
// result; after a false one it does neither.
bool LuaRenderEngine::grabRenderResult(ApiArray<ApiRenderImage>& images) {
    return ApiRenderEngine::grabRenderResult(images);
}
void LuaRenderEngine::releaseRenderResult() { ApiRenderEngine::releaseRenderResult(); }
void LuaRenderEngine::freeRenderImages(ApiArray<ApiRenderImage>& images) { ApiRenderEngine::freeRenderImages(images); }
bool LuaRenderEngine::synchronousTonemap(const RenderPassId* passes, uint64_t count, TonemapType type,
                                         ApiArray<ApiRenderImage>& images) {
    return ApiRenderEngine::synchronousTonemap(passes, count, type, images);
}
bool LuaRenderEngine::synchronousTonemapAllRenderPasses(TonemapType type, ApiArray<ApiRenderImage>& images) {
    return ApiRenderEngine::synchronousTonemapAllRenderPasses(type, images);
}
// The statistics callback carries no figures, so its handler fetches them here.
void LuaRenderEngine::getRenderStatistics(RenderResultStatistics& statistics) {
    ApiRenderEngine::getRenderStatistics(statistics);
}
void LuaRenderEngine::getRenderResultStatistics(RenderResultStatistics& statistics) {
    ApiRenderEngine::getRenderResultStatistics(statistics);
}
bool LuaRenderEngine::previewMaterial(const ApiNode* node, unsigned width, unsigned height, unsigned maxSamples,
                                      float objectSize, PreviewType type, uint8_t* buffer) {
    return ApiRenderEngine::previewMaterial(node, width, height, maxSamples, objectSize, type, buffer);
}
// A count of 0 makes the script render stop as failed right after its start.
unsigned LuaRenderEngine::getDeviceCount() { return ApiRenderEngine::getDeviceCount(); }
const char* LuaRenderEngine::getDeviceName(unsigned index) { return ApiRenderEngine::getDeviceName(index); }
int32_t LuaRenderEngine::getDeviceComputeModel(unsigned index) { return ApiRenderEngine::getDeviceComputeModel(index); }
bool LuaRenderEngine::getRenderDeviceActivity(unsigned index) {
    return ApiRenderEngine::getRenderDeviceActivity(index);
}
void LuaRenderEngine::setRenderDeviceActivity(unsigned index, bool active) {
    ApiRenderEngine::setRenderDeviceActivity(index, active);
}
bool LuaRenderEngine::isSupportedDevice(unsigned index) { return ApiRenderEngine::isSupportedDevice(index); }
RenderDeviceState LuaRenderEngine::renderDeviceState(unsigned index) {
    return ApiRenderEngine::renderDeviceState(index);
}
void LuaRenderEngine::getMemoryUsage(uint64_t& used, uint64_t& available, uint64_t& total, uint32_t& triangles,
                                     uint32_t& displacedTriangles, uint32_t& hairSegments, uint32_t& meshes,
                                     uint32_t& voxels, uint32_t& spheres) {
    // The nine outputs use only two integer types, so a swapped pair would compile unnoticed; both
    // lists must keep the same order.
    ApiRenderEngine::getMemoryUsage(used, available, total, triangles, displacedTriangles, hairSegments, meshes, voxels,
                                    spheres);
}

}  // namespace Veltra
