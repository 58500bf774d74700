// The driver wrapper's free functions, the error report, and the device's identity, context and module.
#include "devices/CudaDevice.h"
#include "devices/CudaProfiling.h"

#include <algorithm>
#include <string>

#include "foundation/Log.h"
#include "DriverTable.h"

namespace Veltra {
namespace {

using driveraccess::driver;

// Driver attribute numbers.
enum : int {
    // These numbers belong to the driver's interface and reach cuDeviceGetAttribute unchanged
    // through attribute(), so they must keep their values.
    kMaxThreadsPerBlock = 1,
    kMaxBlockDimX = 2,
    kMaxBlockDimY = 3,
    kMaxBlockDimZ = 4,
    kMaxGridDimX = 5,
    kMaxGridDimY = 6,
    kMaxGridDimZ = 7,
    kSharedMemoryPerBlock = 8,
    kTotalConstantMemory = 9,
    kWarpSize = 10,
    kRegistersPerBlock = 12,
    kClockRate = 13,
    kMultiprocessorCount = 16,
    kKernelTimeout = 17,
    kIntegrated = 18,
    kPciBusId = 33,
    kPciDeviceId = 34,
    kMemoryClockRate = 36,
    kMemoryBusWidth = 37,
    kL2CacheSize = 38,
    kMaxLinearTexture1DWidth = 69,
};

}  // namespace

// Success returns at once. A failure is logged, and its text stays in the device's errorText_ if
// that was still empty, so the first error is not overwritten by the ones that follow from it.
// device, message and detail may be null; detail is dropped when message is null.
bool checkCudaResult(CudaDevice* device, CUresult result, const char* message, const char* detail) {
    if (result == cudaResult::success) return true;
    const char* text = nullptr;
    // Asks the driver directly instead of through a checked call, so a failed lookup of the text
    // can't start another report.
    std::string errorText = driver().cuGetErrorString(result, &text) == cudaResult::success && text
                                ? std::string(text)
                                : std::string("failed to fetch error string for error code");
    // A signed 64-bit value holds the full unsigned index range as well as -1, which marks an
    // error without a device.
    const long long deviceIndex = device ? static_cast<long long>(device->index) : -1;
    const std::string line = "CUDA error " + std::to_string(result) + " on device " + std::to_string(deviceIndex) +
                             ": " + errorText;
    logErrorLine(line);
    bool stored = false;
    if (device && device->errorText_.empty()) {
        device->errorText_ = line;
        stored = true;
    }
    if (message) {
        std::string context = std::string("  -> ") + message;
        if (detail) context += std::string("(") + detail + ")";
        logErrorLine(context);
        // stored ties the context line to an error line saved by this same call; without it a
        // later failure would add its context to an older error.
        if (stored) device->errorText_ += "\n" + context;
    }
    return false;
}

uint32_t getCudaDriverVersion() {
    int version = 0;
    if (!checkCudaResult(nullptr, driver().cuDriverGetVersion(&version), "failed to obtain CUDA driver version"))
        return 0;
    const uint32_t v = static_cast<uint32_t>(std::max(version, 0));
    // The driver packs its version as 1000 * major + 10 * minor. 7050 becomes 7 * 100 + 50 = 750
    // and 12020 becomes 1220, the scale getMinimumCudaDriverVersion uses.
    return (v / 1000) * 100 + v % 100;
}

uint32_t getMinimumCudaDriverVersion() { return 750; }

bool initCudaDriver() {
    // Kernel profiling starts before the driver.
    startCudaProfiling();
    if (!checkCudaResult(nullptr, driver().cuInit(0), "failed to initialise CUDA driver API")) return false;
    // A version that could not be read comes back as 0, which is below the minimum, so that
    // failure ends here with false too.
    if (getCudaDriverVersion() < getMinimumCudaDriverVersion()) {
        logError("CUDA driver version is too low - can't use CUDA");
        return false;
    }
    return true;
}

// An empty list can mean that the count failed as well as that there are no devices.
std::vector<int32_t> getCudaDeviceIds() {
    std::vector<int32_t> ids;
    int count = 0;
    if (!checkCudaResult(nullptr, driver().cuDeviceGetCount(&count), "failed to obtain CUDA device count"))
        return ids;
    for (int ordinal = 0; ordinal < count; ++ordinal) {
        CUdevice device = 0;
        // A device that fails here is skipped and the loop goes on, so the list can be shorter
        // than the driver's count.
        if (!checkCudaResult(nullptr, driver().cuDeviceGet(&device, ordinal),
                             "failed to obtain device ID for CUDA device")) {
            logError("failed to obtain device ID for CUDA device with index %d", ordinal);
            continue;
        }
        ids.push_back(device);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Compute capability 2.1 gives 48 and any other 2.x gives 32. A major number outside the cases
// gives 0, which makes the constructor's coreCount 0 as well.
int32_t CudaDevice::coresPerMultiprocessorOf(int32_t major, int32_t minor) {
    switch (major) {
        case 1: return 8;
        case 2: return minor == 1 ? 48 : 32;
        case 3: return 192;
        case 5: case 6: return 128;
        default: return 0;
    }
}

// One value per thread, shared by the devices used on it. check() overwrites it on success too, so
// it has to be read before the next checked call.
thread_local CUresult CudaDevice::lastResult = 0;

bool CudaDevice::check(CUresult result, const char* message, const char* detail) {
    lastResult = result;
    return checkCudaResult(this, result, message, detail);
}

// A failed query returns 0, the same as an attribute whose value is 0, so a field filled from here
// can be 0 for either reason.
int32_t CudaDevice::attribute(int number) {
    int value = 0;
    if (!check(driver().cuDeviceGetAttribute(&value, number, handle), "failed to obtain device attribute")) {
        logError("failed to obtain device attribute for CUDA device with ID %d", handle);
        return 0;
    }
    return value;
}

// Failed queries are logged but don't stop construction; the first of them can be read from
// errorText_ afterwards.
CudaDevice::CudaDevice(int32_t deviceHandle, uint32_t deviceIndex) : index(deviceIndex), handle(deviceHandle) {
    char buffer[1024] = {};
    if (check(driver().cuDeviceGetName(buffer, sizeof buffer, handle), "failed to obtain device name")) {
        buffer[sizeof buffer - 1] = 0;
        name = buffer;
    } else {
        logError("failed to obtain device name for CUDA device with ID %d", handle);
    }
    int major = 0, minor = 0;
    if (check(driver().cuDeviceComputeCapability(&major, &minor, handle), "failed to obtaincompute capability")) {
        computeMajor = major;
        computeMinor = minor;
    } else {
        logError("failed to obtain compute capability for CUDA device with ID %d", handle);
    }
    // Needs both parts read above: 5 and 2 give 52. The core counts that follow build on the same
    // parts, so the capability query has to come first.
    computeModel = 10 * computeMajor + computeMinor;
    coresPerMultiprocessor = coresPerMultiprocessorOf(computeMajor, computeMinor);
    multiprocessorCount = attribute(kMultiprocessorCount);
    coreCount = multiprocessorCount * coresPerMultiprocessor;
    clockRate = attribute(kClockRate);
    memoryClockRate = attribute(kMemoryClockRate);
    memoryBusWidth = attribute(kMemoryBusWidth);
    size_t bytes = 0;
    if (check(driver().cuDeviceTotalMem_v2(&bytes, handle), "failed to obtain total memory")) {
        totalMemory = bytes;
    } else {
        logError("failed to obtain total memory for CUDA device with ID %d", handle);
    }
    totalConstantMemory = attribute(kTotalConstantMemory);
    sharedMemoryPerBlock = attribute(kSharedMemoryPerBlock);
    l2CacheSize = attribute(kL2CacheSize);
    registersPerBlock = attribute(kRegistersPerBlock);
    maxBlockDimX = attribute(kMaxBlockDimX);
    maxBlockDimY = attribute(kMaxBlockDimY);
    maxBlockDimZ = attribute(kMaxBlockDimZ);
    maxGridDimX = attribute(kMaxGridDimX);
    maxGridDimY = attribute(kMaxGridDimY);
    maxGridDimZ = attribute(kMaxGridDimZ);
    maxLinearTexture1DWidth = static_cast<uint32_t>(attribute(kMaxLinearTexture1DWidth));
    warpSize = attribute(kWarpSize);
    maxThreadsPerBlock = attribute(kMaxThreadsPerBlock);
    integrated = attribute(kIntegrated) != 0;
    kernelTimeout = attribute(kKernelTimeout) != 0;
    pciBusId = attribute(kPciBusId);
    pciDeviceId = attribute(kPciDeviceId);
    // A starting figure. The free amount can be asked for once a context is current, and
    // refreshMemoryInfo then replaces this value.
    availableMemory = totalMemory;
}

// The module must be unloaded and the context unbound before destruction; what is left of them is
// reported here, not released.
CudaDevice::~CudaDevice() {
    destroyPinnedMemoryContext();
    if (module) logError("device %u: CUDA module wasn't unloaded!", index);
    if (context) logError("device %u: CUDA context wasn't destroyed!", index);
}

bool CudaDevice::bindToCurrentThread() {
    if (context) {
        logError("device %u: failed to bind device to thread, since it's already bound", index);
        return false;
    }
    CUcontext created = nullptr;
    // Creating a context also makes it current on the calling thread, which the memory query below
    // relies on. The host mapping flag lets pinned host memory get a device pointer.
    if (!check(driver().cuCtxCreate_v2(&created, cudaFlags::contextBlockingSync | cudaFlags::contextMapHost, handle),
               "failed to bind device to current thread"))
        return false;
    context = created;
    refreshMemoryInfo(true);
    return true;
}

bool CudaDevice::unbindFromCurrentThread() {
    // Comes first so that the context still exists while this runs; it is also called for a device
    // that isn't bound.
    releaseDeviceOutOfCore(index);
    if (!context) return true;
    const bool ok = check(driver().cuCtxDestroy_v2(context), nullptr);
    // Cleared even if the driver reported a failure, so the device counts as unbound and can be
    // bound again.
    context = nullptr;
    if (!ok) logError("device %u: failed to unbind device from thread", index);
    return ok;
}

bool CudaDevice::isContextCurrent() {
    CUcontext current = nullptr;
    if (!check(driver().cuCtxGetCurrent(&current), "failed to determine current CUDA context")) return false;
    // The null test matters for an unbound device on a thread without a context: both pointers are
    // null there and would compare equal.
    return current != nullptr && current == context;
}

bool CudaDevice::pushContext() {
    return check(driver().cuCtxPushCurrent_v2(context), "could not switch to CUDA context of device");
}

// Takes the top context off the calling thread's stack without comparing it with this device's, so
// calls must pair with pushContext on the same thread.
bool CudaDevice::popContext() {
    CUcontext popped = nullptr;
    return check(driver().cuCtxPopCurrent_v2(&popped), "could not switch from CUDA context of device");
}

// Holds one module at a time: unloadModule has to run before another image can be loaded. The
// member is set after the driver succeeds, so a failed load leaves it null.
bool CudaDevice::loadModule(const void* image) {
    if (module) {
        logError("device %u: failed to load module since there's already a module loaded", index);
        return false;
    }
    CUmodule loaded = nullptr;
    if (!check(driver().cuModuleLoadData(&loaded, image), "failed to load module")) return false;
    module = loaded;
    return true;
}

bool CudaDevice::unloadModule() {
    if (!module) return true;
    const bool ok = check(driver().cuModuleUnload(module), "failed to unload module");
    module = nullptr;
    return ok;
}

// Waits for the work of the context that is current on this thread, so this device's context must
// be the current one.
bool CudaDevice::synchronize() { return check(driver().cuCtxSynchronize(), "kernel synchronization failed"); }

bool CudaDevice::requireModule() {
    if (module) return true;
    logError("device %u: CUDA module not initialized", index);
    return false;
}

}  // namespace Veltra
