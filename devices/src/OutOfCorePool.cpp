// The out-of-core pool: entries by host address, the used-byte counter and the pool's own context.
#include "devices/OutOfCorePool.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "devices/OutOfCoreSettings.h"
#include "devices/PriorityInheritanceMutex.h"
#include "foundation/Log.h"

namespace Veltra {
namespace {

struct PoolEntry {
    RefPtr<OutOfCoreImageData> image;
    std::set<uint32_t> devices;
};

struct Pool {
    PriorityInheritanceMutex lock;
    CUcontext context = nullptr;
    std::map<const void*, PoolEntry> entries;
    std::atomic<uint64_t> usedBytes{0};
};

Pool& pool() {
    static Pool instance;
    return instance;
}

// Removes the device from the entry; erases the entry and unregisters its pixels when no device is left.
bool removeDevice(Pool& p, std::map<const void*, PoolEntry>::iterator it, uint32_t deviceIndex) {
    it->second.devices.erase(deviceIndex);
    if (!it->second.devices.empty()) return true;
    bool ok = true;
    // The registration belongs to the pool context: unregister it there, whatever is current on this thread.
    const CudaDriverTable& driver = cudaDriver();
    const bool pushed = p.context && driver.cuCtxPushCurrent_v2(p.context) == cudaResult::success;
    const CUresult result = driver.cuMemHostUnregister(const_cast<void*>(it->first));
    if (pushed) {
        CUcontext popped = nullptr;
        driver.cuCtxPopCurrent_v2(&popped);
    }
    if (result != cudaResult::success) {
        logError("Failed to free page-locked memory");
        ok = false;
    }
    p.usedBytes -= it->second.image->byteSize();
    p.entries.erase(it);
    return ok;
}

}  // namespace

OutOfCoreRef allocateOutOfCore(uint32_t deviceIndex, CUdevice deviceHandle, const RefPtr<OutOfCoreImageData>& image) {
    if (!image) return {};
    Pool& p = pool();
    std::lock_guard guard(p.lock);
    const void* host = image->hostAddress();
    const uint64_t size = image->byteSize();
    if (auto it = p.entries.find(host); it != p.entries.end()) {
        it->second.devices.insert(deviceIndex);
        return OutOfCoreRef(it->second.image);
    }

    const uint64_t limit = preferenceBytes(outOfCoreSettings().outOfCoreRamLimit());
    const uint64_t used = p.usedBytes.load();
    if (size > limit || used > limit - size) {
        logError("Out-of-core memory limit exceeded");
        return {};
    }

    const CudaDriverTable& driver = cudaDriver();
    if (p.context) {
        if (driver.cuCtxPushCurrent_v2(p.context) != cudaResult::success) {
            logError("Failed to push CUDA context");
            return {};
        }
    } else {
        CUcontext created = nullptr;
        if (driver.cuCtxCreate_v2(&created, cudaFlags::contextMapHost, deviceHandle) != cudaResult::success) {
            logError("Failed to create CUDA context");
            return {};
        }
        p.context = created;
    }

    void* pixels = const_cast<void*>(host);
    const bool registered = driver.cuMemHostRegister_v2(pixels, size, cudaFlags::hostPortable |
                                                                          cudaFlags::hostDeviceMap) ==
                            cudaResult::success;
    CUcontext popped = nullptr;
    const bool poppedOk = driver.cuCtxPopCurrent_v2(&popped) == cudaResult::success;
    if (!poppedOk) logError("Failed to pop CUDA context");
    if (!registered) {
        logError("Failed to allocate page-locked memory");
        return {};
    }
    if (!poppedOk) {
        // Bytes are never counted without an entry: take the registration back.
        driver.cuMemHostUnregister(pixels);
        return {};
    }
    p.usedBytes += size;
    p.entries.emplace(host, PoolEntry{image, {deviceIndex}});
    return OutOfCoreRef(image);
}

bool freeOutOfCore(OutOfCoreRef& reference, uint32_t deviceIndex) {
    Pool& p = pool();
    std::lock_guard guard(p.lock);
    auto it = p.entries.find(reference.hostAddress());
    if (reference.isEmpty() || it == p.entries.end()) {
        logError("Deallocating a dangling reference");
        return false;
    }
    const bool ok = removeDevice(p, it, deviceIndex);
    reference.makeEmpty();
    return ok;
}

bool releaseDeviceOutOfCore(uint32_t deviceIndex) {
    Pool& p = pool();
    std::lock_guard guard(p.lock);
    if (!p.context) return true;
    bool ok = true;
    for (auto it = p.entries.begin(); it != p.entries.end();) {
        auto next = std::next(it);
        if (it->second.devices.count(deviceIndex) && !removeDevice(p, it, deviceIndex)) ok = false;
        it = next;
    }
    if (p.entries.empty()) {
        if (cudaDriver().cuCtxDestroy_v2(p.context) != cudaResult::success) {
            logError("Failed to destroy CUDA context");
            ok = false;
        }
        p.context = nullptr;
    }
    return ok;
}

uint64_t getOutOfCoreMemoryUsed() { return pool().usedBytes.load(std::memory_order_relaxed); }

CUdeviceptr outOfCoreDevicePointer(const OutOfCoreRef& reference) {
    CUdeviceptr address = 0;
    void* host = const_cast<void*>(reference.hostAddress());
    if (!host || cudaDriver().cuMemHostGetDevicePointer_v2(&address, host, 0) != cudaResult::success) {
        logError("No device pointer for out-of-core memory %p", host);
        return 0;
    }
    return address;
}

}  // namespace Veltra
