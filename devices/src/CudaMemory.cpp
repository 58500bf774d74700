// Device memory, pitched memory, arrays, pinned host memory and the shared pinned registration of CudaDevice.
#include <map>
#include <mutex>
#include <set>

#include "devices/CudaDevice.h"
#include "devices/PriorityInheritanceMutex.h"
#include "foundation/Log.h"
#include "DriverTable.h"

namespace Veltra {
namespace {

using driveraccess::driver;

// Records who uses a pinned range. The set counts devices and not calls: a device that registers
// the same address twice is released by one unregister call.
struct SharedRegistration {
    uint64_t size = 0;
    std::set<int32_t> devices;
};

// The process-wide shared pinned memory: its lock, context and registrations by host address.
struct SharedPinnedMemory {
    PriorityInheritanceMutex lock;
    // Created by the first registration that needs it and guarded by lock, like the map.
    CUcontext context = nullptr;
    std::map<void*, SharedRegistration> registrations;
};

SharedPinnedMemory& sharedPinned() {
    static SharedPinnedMemory instance;
    return instance;
}

}  // namespace

// A failed query keeps the previous figure. memoryChanged can be switched on here but not off, so
// a change stays visible until other code resets it.
void CudaDevice::refreshMemoryInfo(bool changed) {
    size_t freeBytes = 0, total = 0;
    if (check(driver().cuMemGetInfo_v2(&freeBytes, &total), "could not get memory info")) availableMemory = freeBytes;
    memoryChanged = memoryChanged || changed;
}

DeviceMemory CudaDevice::allocateMemory(uint64_t size) {
    // A size of 0 counts as nothing to allocate and returns an empty record without an error; the
    // other allocators here treat it the same way.
    if (size == 0) return {};
    CUdeviceptr address = 0;
    if (!check(driver().cuMemAlloc_v2(&address, size), "failed to allocated device memory")) return {};
    refreshMemoryInfo(true);
    return DeviceMemory{address, size};
}

PitchedMemory CudaDevice::allocatePitchedMemory(uint32_t elementSize, uint32_t width, uint32_t height) {
    if (elementSize == 0 || width == 0 || height == 0) return {};
    // The driver accepts element sizes of 4, 8 or 16 for the pitch, so the real size is rounded
    // up: 3 becomes 4 and 12 becomes 16. The row width still uses the real size, so 100 elements
    // of 12 bytes ask for 1200 bytes. The driver picks the pitch, and rows must be addressed with
    // it.
    const unsigned driverElementSize = elementSize <= 4 ? 4 : elementSize <= 8 ? 8 : 16;
    CUdeviceptr address = 0;
    size_t pitch = 0;
    if (!check(driver().cuMemAllocPitch_v2(&address, &pitch, size_t{elementSize} * width, height, driverElementSize),
               "failed to allocated device memory"))
        return {};
    refreshMemoryInfo(true);
    return PitchedMemory{address, elementSize, width, height, static_cast<uint32_t>(pitch)};
}

PinnedMemory CudaDevice::allocatePinnedMemory(uint64_t size) {
    if (size == 0) return {};
    void* host = nullptr;
    if (!check(driver().cuMemHostAlloc(&host, size, cudaFlags::hostDeviceMap), "failed to allocated pinned memory"))
        return {};
    CUdeviceptr address = 0;
    if (!check(driver().cuMemHostGetDevicePointer_v2(&address, host, 0),
               "failed to fetch device pointer from pinned memory")) {
        // Frees the block directly, without a check, so lastResult still holds the error that
        // caused this.
        driver().cuMemFreeHost(host);
        return {};
    }
    refreshMemoryInfo(true);
    return PinnedMemory{PINNED_ALLOCATED, host, address, size};
}

// Pins memory that the caller owns, so it has to be released with freePinnedMemory before the
// caller frees it. The returned kind records which of the two registrations was made, because each
// is undone differently.
PinnedMemory CudaDevice::pinHostMemory(void* host, uint64_t size, bool shared) {
    if (size == 0) return {};
    if (!host) {
        logError("invalid host memory specified for page-locking");
        return {};
    }
    if (shared) {
        if (!registerSharedPinnedMemory(host, size)) return {};
    } else if (!check(driver().cuMemHostRegister_v2(host, size, cudaFlags::hostDeviceMap), "failed to pin host memory")) {
        return {};
    }
    CUdeviceptr address = 0;
    if (!check(driver().cuMemHostGetDevicePointer_v2(&address, host, 0),
               "failed to fetch device pointer from pinned memory")) {
        // The memory is already registered at this point and the caller gets no record to release
        // it with, so it has to be undone here.
        if (shared) {
            unregisterSharedPinnedMemory(host);
        } else {
            check(driver().cuMemHostUnregister(host), "failed to unpin host memory");
        }
        return {};
    }
    return PinnedMemory{shared ? PINNED_SHARED_REGISTRATION : PINNED_REGISTRATION, host, address, size};
}

// An optional shortcut for integrated devices, which share memory with the host. An empty result
// tells the caller that no mapping was made; the driver is called without a check, so a refused
// mapping is neither logged nor kept in errorText_. The host data must stay in place and unchanged
// while mapped.
PinnedMemory CudaDevice::mapUnchangingHostMemory(const void* host, uint64_t size) {
    // Kernels read device tables with 16-byte loads at most; device memory is aligned to 256.
    constexpr uintptr_t alignment = 16;
    // An address ending in 0x8, for example, is turned down by the alignment test.
    if (!integrated || !host || size == 0 || reinterpret_cast<uintptr_t>(host) % alignment != 0) return {};
    void* bytes = const_cast<void*>(host);
    if (driver().cuMemHostRegister_v2(bytes, size, cudaFlags::hostDeviceMap) != cudaResult::success) return {};
    CUdeviceptr address = 0;
    if (driver().cuMemHostGetDevicePointer_v2(&address, bytes, 0) != cudaResult::success) {
        check(driver().cuMemHostUnregister(bytes), "failed to unpin host memory");
        return {};
    }
    return PinnedMemory{PINNED_REGISTRATION, bytes, address, size};
}

bool CudaDevice::lockHostMemory(void* host, uint64_t size) {
    if (!host || size == 0) {
        logError("invalid memory parameters for pinning");
        return false;
    }
    // Flags of 0 lock the pages without requesting a device mapping, so there is no device pointer
    // or record. unpinHostMemory undoes it with the same host address.
    return check(driver().cuMemHostRegister_v2(host, size, 0), "failed to pin host memory");
}

bool CudaDevice::unpinHostMemory(void* host) {
    if (!host) return true;
    return check(driver().cuMemHostUnregister(host), "failed to unpin host memory");
}

DeviceArray1D CudaDevice::allocateArray1D(uint32_t width, uint32_t format, uint32_t channels) {
    const uint32_t texelSize = arrayTexelSize(format, channels);
    if (width == 0 || channels == 0 || texelSize == 0) return {};
    // A height of 0 is how the driver recognises a one-dimensional array; that is why the 2D
    // version has to refuse a height of 0.
    CudaArrayDescriptor descriptor{width, 0, static_cast<int>(format), channels};
    CUarray array = nullptr;
    if (!check(driver().cuArrayCreate_v2(&array, &descriptor), "failed to allocate device array")) return {};
    refreshMemoryInfo(true);
    return DeviceArray1D{array, texelSize, width, format, channels};
}

DeviceArray2D CudaDevice::allocateArray2D(uint32_t width, uint32_t height, uint32_t format, uint32_t channels) {
    const uint32_t texelSize = arrayTexelSize(format, channels);
    if (width == 0 || height == 0 || channels == 0 || texelSize == 0) return {};
    CudaArrayDescriptor descriptor{width, height, static_cast<int>(format), channels};
    CUarray array = nullptr;
    if (!check(driver().cuArrayCreate_v2(&array, &descriptor), "failed to allocate device array")) return {};
    refreshMemoryInfo(true);
    return DeviceArray2D{array, texelSize, width, height, format, channels};
}

OutOfCoreRef CudaDevice::allocateOutOfCoreMemory(const RefPtr<OutOfCoreImageData>& image) {
    return allocateOutOfCore(index, handle, image);
}

bool CudaDevice::freeOutOfCoreMemory(OutOfCoreRef& reference) {
    if (reference.isEmpty()) return true;
    return freeOutOfCore(reference, index);
}

bool CudaDevice::freeMemory(DeviceMemory& memory) {
    if (!memory.address) return true;
    const bool ok = check(driver().cuMemFree_v2(memory.address), "failed to deallocate device memory");
    // Cleared even after a failure, so a second call finds address 0 and returns true instead of
    // freeing the same address again. The other free methods for device memory and arrays follow
    // this pattern.
    memory = {};
    refreshMemoryInfo(true);
    return ok;
}

bool CudaDevice::freePitchedMemory(PitchedMemory& memory) {
    if (!memory.address) return true;
    const bool ok = check(driver().cuMemFree_v2(memory.address), "failed to deallocate device memory");
    memory = {};
    refreshMemoryInfo(true);
    return ok;
}

bool CudaDevice::freeArray1D(DeviceArray1D& array) {
    if (!array.handle) return true;
    const bool ok = check(driver().cuArrayDestroy(array.handle), "failed to deallocate device array");
    array = {};
    refreshMemoryInfo(true);
    return ok;
}

bool CudaDevice::freeArray2D(DeviceArray2D& array) {
    if (!array.handle) return true;
    const bool ok = check(driver().cuArrayDestroy(array.handle), "failed to deallocate device array");
    array = {};
    refreshMemoryInfo(true);
    return ok;
}

bool CudaDevice::freePinnedMemory(PinnedMemory& pinned) {
    if (!pinned.address) return true;
    bool ok = true;
    // The kind decides the driver call: a registration leaves the host memory to its owner, while
    // allocated memory is freed here.
    switch (pinned.kind) {
        case PINNED_REGISTRATION:
            ok = check(driver().cuMemHostUnregister(pinned.host), "failed to unpin host memory");
            break;
        case PINNED_SHARED_REGISTRATION:
            ok = unregisterSharedPinnedMemory(pinned.host);
            break;
        case PINNED_ALLOCATED:
            ok = check(driver().cuMemFreeHost(pinned.host), "failed to deallocate pinned memory");
            break;
        default:
            logError("invalid pinned memory type");
            // An unknown kind leaves the record as it was, since nothing has been released.
            return false;
    }
    pinned = {};
    refreshMemoryInfo(true);
    return ok;
}

// Both paths leave the shared context on top of the thread's stack: a new context becomes current
// on creation, so the first call needs no push. The caller must hold the shared lock and match a
// true result with popPinnedMemoryContext().
bool CudaDevice::pushPinnedMemoryContext() {
    SharedPinnedMemory& shared = sharedPinned();
    if (shared.context) {
        return check(driver().cuCtxPushCurrent_v2(shared.context), "failed to switch to context for pinned memory");
    }
    CUcontext created = nullptr;
    if (!check(driver().cuCtxCreate_v2(&created, cudaFlags::contextBlockingSync | cudaFlags::contextMapHost, handle),
               "failed to create context for pinned memory"))
        return false;
    shared.context = created;
    return true;
}

bool CudaDevice::popPinnedMemoryContext() {
    CUcontext popped = nullptr;
    return check(driver().cuCtxPopCurrent_v2(&popped), "failed to switch to device context");
}

bool CudaDevice::registerSharedPinnedMemory(void* host, uint64_t size) {
    SharedPinnedMemory& shared = sharedPinned();
    std::lock_guard guard(shared.lock);
    if (auto it = shared.registrations.find(host); it != shared.registrations.end()) {
        // The existing pin serves requests up to its size: after pinning 4096 bytes, a request for
        // 1024 succeeds and one for 8192 fails.
        if (size > it->second.size) {
            logError("device %u: host memory is already pinned with a smaller size", index);
            return false;
        }
        it->second.devices.insert(handle);
        return true;
    }
    if (!pushPinnedMemoryContext()) return false;
    // The portable flag makes the memory count as pinned in the other contexts too, so devices can
    // share one registration.
    const bool registered = check(driver().cuMemHostRegister_v2(host, size, cudaFlags::hostPortable |
                                                                                cudaFlags::hostDeviceMap),
                                  "failed to pin memory");
    // Pops before looking at the result of the registration, so the thread gets its own context
    // back in both cases.
    const bool popped = popPinnedMemoryContext();
    if (!registered) return false;
    if (!popped) {
        // A registration that is not in the table could never be released: take it back.
        if (pushPinnedMemoryContext()) {
            driver().cuMemHostUnregister(host);
            popPinnedMemoryContext();
        }
        return false;
    }
    shared.registrations.emplace(host, SharedRegistration{size, {handle}});
    return true;
}

bool CudaDevice::unregisterSharedPinnedMemory(void* host) {
    SharedPinnedMemory& shared = sharedPinned();
    std::lock_guard guard(shared.lock);
    auto it = shared.registrations.find(host);
    if (it == shared.registrations.end()) {
        logError("could not find memory to unpin");
        return false;
    }
    it->second.devices.erase(handle);
    // Other devices still use the range, so the registration stays until the last of them lets go.
    if (!it->second.devices.empty()) return true;
    // The registration was made in the shared context.
    const bool pushed = shared.context && driver().cuCtxPushCurrent_v2(shared.context) == cudaResult::success;
    check(driver().cuMemHostUnregister(host), "failed to unregister pinned memory");
    // Pops only what was pushed, as the pop would otherwise remove the device's own context from
    // the stack.
    if (pushed) {
        CUcontext popped = nullptr;
        driver().cuCtxPopCurrent_v2(&popped);
    }
    shared.registrations.erase(it);
    return true;
}

void CudaDevice::destroyPinnedMemoryContext() {
    SharedPinnedMemory& shared = sharedPinned();
    std::lock_guard guard(shared.lock);
    if (!shared.context) return;
    // Reported without a device, so the failure is logged but doesn't enter errorText_ or
    // lastResult.
    checkCudaResult(nullptr, driver().cuCtxDestroy_v2(shared.context), "failed to destroy context for pinned memory");
    shared.context = nullptr;
    // The records describe registrations made in the context that is gone. Left in place, they
    // would make a later request for the same address succeed without pinning it.
    shared.registrations.clear();
}

}  // namespace Veltra
