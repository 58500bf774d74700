// The render devices and memory of the render engine facade: device listing, state and flags, the render
// priority, the device configuration in the preferences, memory figures and the out-of-core preferences.
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "ApiLogFlags.h"
#include "RenderServices.h"
#include "devices/CudaRenderDeviceManager.h"
#include "devices/OutOfCorePool.h"
#include "foundation/Log.h"
#include "foundation/SystemInfo.h"
#include "nodes/Node.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "render/target/RenderTarget.h"
#include "veltra/ApiRenderEngine.h"

namespace Veltra {

namespace {

using namespace renderservices;

// A stored byte count: the float as a whole number of bytes, 0 for none, a negative or NaN one.
uint64_t bytesOf(float value) {
    if (!(value > 0)) return 0;
    if (value >= 18446744073709551615.0f) return UINT64_MAX;
    return static_cast<uint64_t>(value);
}

RenderDevice* deviceAt(unsigned index) {
    CudaRenderDeviceManager* devices = deviceManager();
    return devices != nullptr ? devices->device(index) : nullptr;
}

}  // namespace

unsigned ApiRenderEngine::getDeviceCount() {
    CudaRenderDeviceManager* devices = deviceManager();
    return devices != nullptr ? devices->deviceCount() : 0;
}

int32_t ApiRenderEngine::getDeviceComputeModel(unsigned index) {
    RenderDevice* device = deviceAt(index);
    return device != nullptr && !device->isRemote() ? device->deviceComputeModel() : 0;
}

const char* ApiRenderEngine::getDeviceName(unsigned index) {
    // The device list never changes, so every name is kept for the rest of the process, once.
    static std::mutex namesMutex;
    static std::set<std::string> names;
    RenderDevice* device = deviceAt(index);
    if (device == nullptr) return "";
    std::lock_guard<std::mutex> lock(namesMutex);
    return names.insert(device->name()).first->c_str();
}

bool ApiRenderEngine::isSupportedDevice(unsigned index) {
    CudaRenderDeviceManager* devices = deviceManager();
    return devices != nullptr && devices->isSupportedDevice(index);
}

bool ApiRenderEngine::getRenderDeviceActivity(unsigned index) {
    CudaRenderDeviceManager* devices = deviceManager();
    return devices != nullptr && devices->deviceActivity(index);
}

void ApiRenderEngine::setRenderDeviceActivity(unsigned index, bool active) {
    VELTRA_RENDER_TRACE("%s device %d", active ? "Activating" : "Deactivating", static_cast<int>(index));
    if (CudaRenderDeviceManager* devices = deviceManager()) devices->setDeviceActivity(index, active);
}

bool ApiRenderEngine::deviceUsesPriority(unsigned index) {
    CudaRenderDeviceManager* devices = deviceManager();
    return devices != nullptr && devices->deviceUsesPriority(index);
}

void ApiRenderEngine::setDeviceUsingPriority(unsigned index, bool usePriority) {
    VELTRA_RENDER_TRACE("Setting device %d to %s priority", static_cast<int>(index), usePriority ? "use" : "not use");
    if (CudaRenderDeviceManager* devices = deviceManager()) devices->setDeviceUsesPriority(index, usePriority);
}

ApiRenderEngine::RenderPriority ApiRenderEngine::renderPriority() {
    CudaRenderDeviceManager* devices = deviceManager();
    return static_cast<RenderPriority>(devices != nullptr ? devices->renderPriority() : PRIORITY_HIGH);
}

void ApiRenderEngine::setRenderPriority(RenderPriority priority) {
    VELTRA_RENDER_TRACE("Setting render priority to %d", static_cast<int>(priority));
    if (CudaRenderDeviceManager* devices = deviceManager()) devices->setRenderPriority(priority);
}

void ApiRenderEngine::setUseDeviceForTonemapping(unsigned index, bool use) {
    VELTRA_RENDER_TRACE("%s device %u for tonemapping", use ? "enabled" : "disable", index);
    if (CudaRenderDeviceManager* devices = deviceManager()) devices->setUseDeviceForTonemapping(index, use);
}

bool ApiRenderEngine::isDeviceUsedForTonemapping(unsigned index) {
    CudaRenderDeviceManager* devices = deviceManager();
    return devices != nullptr && devices->isDeviceUsedForTonemapping(index);
}

RenderDeviceState ApiRenderEngine::renderDeviceState(unsigned index) {
    CudaRenderDeviceManager* devices = deviceManager();
    if (devices == nullptr) {
        logError("invalid device index %u", index);
        return RENDER_DEVICE_STATE_UNKNOWN;
    }
    return devices->renderDeviceState(index);
}

int32_t ApiRenderEngine::renderDeviceErrorCode(unsigned index) {
    CudaRenderDeviceManager* devices = deviceManager();
    if (devices == nullptr) {
        logError("invalid device index %u", index);
        return 0;
    }
    return devices->renderDeviceErrorCode(index);
}

const char* ApiRenderEngine::renderDeviceErrorMessage(unsigned index) {
    static std::string message;
    CudaRenderDeviceManager* devices = deviceManager();
    if (devices == nullptr) {
        logError("invalid device index %u", index);
        message.clear();
    } else {
        message = devices->renderDeviceErrorMessage(index);
    }
    return message.c_str();
}

void ApiRenderEngine::saveRenderDeviceConfig() {
    VELTRA_RENDER_TRACE("Saving render device configuration in the preferences");
    Node& preferences = localPreferences();
    Veltra::saveRenderDeviceConfig(preferences);
    evaluate(preferences);
}

void ApiRenderEngine::getDevicePciIds(unsigned index, uint64_t& busId, uint64_t& deviceId) {
    CudaRenderDeviceManager* devices = deviceManager();
    const DevicePciIds ids = devices != nullptr ? devices->getDevicePciIds(index) : DevicePciIds{};
    busId = ids.busId;
    deviceId = ids.deviceId;
}

void ApiRenderEngine::getDeviceMemUsageStatistics(unsigned index, uint64_t& total, uint64_t& runtimeData,
                                                  uint64_t& nodeSystemData, uint64_t& filmBuffers,
                                                  uint64_t& imageTextures, uint64_t& geometry,
                                                  uint64_t& unavailable) {
    CudaRenderDeviceManager* devices = deviceManager();
    DeviceMemUsageStatistics figures;
    if (devices != nullptr && index < devices->deviceCount()) figures = devices->getDeviceMemUsageStatistics(index);
    total = figures.total;
    runtimeData = figures.runtimeData;
    nodeSystemData = figures.nodeSystemData;
    filmBuffers = figures.filmBuffer;
    imageTextures = figures.imageTextures;
    geometry = figures.geometry;
    unavailable = figures.unavailable;
}

const char* ApiRenderEngine::toString(RenderPriority priority) {
    static const char* const names[] = {"PRIORITY_LOW", "PRIORITY_MEDIUM", "PRIORITY_HIGH", "PRIORITY_COUNT"};
    if (static_cast<uint32_t>(priority) < std::size(names)) return names[priority];
    logError("Invalid render priority: %d", static_cast<int>(priority));
    return "???";
}

void ApiRenderEngine::getMemoryUsage(uint64_t& usedDeviceMemory, uint64_t& availableDeviceMemory,
                                     uint64_t& totalDeviceMemory, uint32_t& triangles, uint32_t& displacedTriangles,
                                     uint32_t& hairSegments, uint32_t& meshes, uint32_t& voxels, uint32_t& spheres) {
    RenderTarget* target = renderTarget();
    const DeviceMemoryUsage usage = target != nullptr ? target->getMemoryUsage() : DeviceMemoryUsage{};
    usedDeviceMemory = usage.used;
    availableDeviceMemory = usage.available;
    totalDeviceMemory = usage.total;
    triangles = displacedTriangles = hairSegments = meshes = voxels = spheres = 0;
    if (target != nullptr)
        target->getGeometryStatistics(triangles, displacedTriangles, hairSegments, meshes, voxels, spheres);
}

void ApiRenderEngine::getTexturesStatistic(uint64_t& ldrRgb, uint64_t& hdrRgb, uint64_t& ldrGrey, uint64_t& hdrGrey) {
    RenderTarget* target = renderTarget();
    const DeviceMemoryUsage usage = target != nullptr ? target->getMemoryUsage() : DeviceMemoryUsage{};
    ldrRgb = usage.ldrRgbTextureCount;
    hdrRgb = usage.hdrRgbTextureCount;
    ldrGrey = usage.ldrGreyTextureCount;
    hdrGrey = usage.hdrGreyTextureCount;
}

bool ApiRenderEngine::outOfCoreEnabled() { return readBool(localPreferences(), A_OUT_OF_CORE_ENABLED); }

void ApiRenderEngine::enableOutOfCore(uint64_t ramLimit, uint64_t gpuHeadroom) {
    Node& preferences = localPreferences();
    writeBool(preferences, A_OUT_OF_CORE_ENABLED, true);
    writeFloat(preferences, A_OUT_OF_CORE_RAM_LIMIT, static_cast<float>(ramLimit));
    const float headroom = static_cast<float>(gpuHeadroom);
    if (headroom > 0) writeFloat(preferences, A_OUT_OF_CORE_GPU_HEADROOM, headroom);
    evaluate(preferences);
}

void ApiRenderEngine::disableOutOfCore() {
    Node& preferences = localPreferences();
    writeBool(preferences, A_OUT_OF_CORE_ENABLED, false);
    evaluate(preferences);
}

void ApiRenderEngine::getOutOfCoreMemoryUsage(uint64_t& used, uint64_t& ramLimit, uint64_t& residentMemory,
                                              uint64_t& freeSystemMemory, uint64_t& physicalMemory) {
    used = getOutOfCoreMemoryUsed();
    ramLimit = bytesOf(readFloat(localPreferences(), A_OUT_OF_CORE_RAM_LIMIT));
    const MemoryInfo memory = getMemoryInfo();
    residentMemory = memory.resident;
    freeSystemMemory = memory.physical > memory.used ? memory.physical - memory.used : 0;
    physicalMemory = memory.physical;
}

uint64_t ApiRenderEngine::getOutOfCoreGpuHeadroom() {
    return bytesOf(readFloat(localPreferences(), A_OUT_OF_CORE_GPU_HEADROOM));
}

}  // namespace Veltra
