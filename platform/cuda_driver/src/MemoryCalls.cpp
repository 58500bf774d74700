// Device memory, pitched memory, arrays, host blocks and host registrations, and the memory budget.
#include "DriverState.h"
#include "EntryPoints.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>

namespace cpudriver::entry {
namespace {

using Lock = std::unique_lock<std::shared_mutex>;
using SharedLock = std::shared_lock<std::shared_mutex>;

// Rows of a pitched block start at multiples of this many bytes from its base, whatever element
// size the caller asks for.
constexpr uint64_t pitchAlignment = 256;

// The current context of a memory call (needs initialisation and a context).
CUresult requireContext(State& s, Context** context, uint64_t* id) {
    // The caller must already hold s.mutex and keep it for as long as it uses the returned
    // Context. Initialisation is tested first, so a call that lacks both gets notInitialized.
    if (!s.initialized) return cudaResult::notInitialized;
    *context = currentContext(s, id);
    return *context ? cudaResult::success : cudaResult::invalidContext;
}

// Makes a tracked range of new zeroed storage counted against the context's device.
CUresult allocateRange(State& s, const Context& c, uint64_t contextId, CpuAllocationKind kind, uint64_t bytes,
                       uint64_t counted, unsigned flags, bool deviceAccessible, uintptr_t* address) {
    // The charge is taken before the storage exists, so each failure further down has to give it
    // back. A counted value of 0 marks memory that is not charged to the device.
    if (counted && !takeBudget(s, c.device, counted)) return cudaResult::outOfMemory;
    if (!counted && s.allocationAllowance) {  // host blocks: only the injected limit applies
        // An unset allowance means no limit here. With an allowance of 1000, a host block of 600
        // leaves 400, and a second one of 600 is then refused without changing it.
        if (bytes > *s.allocationAllowance) return cudaResult::outOfMemory;
        *s.allocationAllowance -= bytes;
    }
    Storage storage = allocateStorage(bytes);
    if (!storage) {
        returnBudget(s, c.device, counted);
        return cudaResult::outOfMemory;
    }
    *address = reinterpret_cast<uintptr_t>(storage.get());
    // This test has to wait for the allocation because it needs the real address. On a clash
    // nothing has been recorded yet, and the storage is still owned by the local variable.
    if (overlapsRange(s, *address, bytes)) {  // a caller's registration of memory it has freed since
        returnBudget(s, c.device, counted);
        return cudaResult::unknown;
    }
    Range range;
    range.kind = kind;
    range.bytes = bytes;
    range.countedBytes = counted;
    range.device = c.device;
    range.contextId = contextId;
    range.flags = flags;
    range.deviceAccessible = deviceAccessible;
    // The address was read from the storage before this move. It becomes the map key, and
    // releaseRangeAt later finds the block only by that exact start.
    range.storage = std::move(storage);
    s.ranges.emplace(*address, std::move(range));
    return cudaResult::success;
}

// Frees the range that starts at address when it is of one of the kinds; otherwise answers refused.
CUresult releaseRangeAt(uintptr_t address, std::initializer_list<CpuAllocationKind> kinds, CUresult refused) {
    State& s = state();
    Lock lock(s.mutex);
    Context* c;
    uint64_t id;
    if (CUresult r = requireContext(s, &c, &id)) return r;
    // The lookup is by exact key, so an address in the middle of a block is refused rather than
    // resolved to its block.
    const auto it = s.ranges.find(address);
    // The end test must come before the kind test, which reads through the iterator. Listing the
    // accepted kinds keeps one free call from releasing memory that belongs to another, such as a
    // module's global through memFree.
    if (!address || it == s.ranges.end() || std::find(kinds.begin(), kinds.end(), it->second.kind) == kinds.end())
        return refused;
    // The charge goes back to the device stored in the range, not to that of the current context,
    // which may differ from the one that allocated it. It has to happen before the erase, which
    // destroys those fields.
    returnBudget(s, it->second.device, it->second.countedBytes);
    s.ranges.erase(it);
    return cudaResult::success;
}

}  // namespace

CUresult memAlloc(CUdeviceptr* address, size_t bytes) {
    State& s = state();
    Lock lock(s.mutex);
    Context* c;
    uint64_t id;
    if (CUresult r = requireContext(s, &c, &id)) return r;
    if (!address || bytes == 0) return cudaResult::invalidValue;
    uintptr_t p;
    // The size is passed twice: once as the length of the block and once as the amount charged to
    // the device.
    if (CUresult r = allocateRange(s, *c, id, CpuAllocationKind::linear, bytes, bytes, 0, true, &p)) return r;
    *address = CUdeviceptr(p);
    return cudaResult::success;
}

CUresult memAllocPitch(CUdeviceptr* address, size_t* pitch, size_t widthInBytes, size_t height, unsigned elementSize) {
    State& s = state();
    Lock lock(s.mutex);
    Context* c;
    uint64_t id;
    if (CUresult r = requireContext(s, &c, &id)) return r;
    if (!address || !pitch || widthInBytes == 0 || height == 0) return cudaResult::invalidValue;
    // The element size is only validated; the pitch below does not depend on it.
    if (elementSize != 4 && elementSize != 8 && elementSize != 16) return cudaResult::invalidValue;
    // Rounds the width up to the next multiple of 256: a width of 1000 gives (1000 + 255) / 256 =
    // 4 and so a pitch of 1024, while a width of exactly 1024 stays 1024.
    const uint64_t rowPitch = (uint64_t(widthInBytes) + pitchAlignment - 1) / pitchAlignment * pitchAlignment;
    // Dividing the limit avoids forming a product that could wrap. With a pitch of 1024 the
    // largest accepted height is 2^54 - 1.
    if (height > UINT64_MAX / rowPitch) return cudaResult::outOfMemory;
    const uint64_t bytes = rowPitch * height;
    uintptr_t p;
    if (CUresult r = allocateRange(s, *c, id, CpuAllocationKind::pitched, bytes, bytes, 0, true, &p)) return r;
    *address = CUdeviceptr(p);
    *pitch = size_t(rowPitch);
    return cudaResult::success;
}

CUresult memFree(CUdeviceptr address) {
    // Freeing null succeeds as long as there is a current context, whereas releaseRangeAt would
    // refuse address 0. Nothing is changed, so a shared lock is enough.
    if (address == 0) {
        State& s = state();
        std::shared_lock lock(s.mutex);
        Context* c;
        uint64_t id;
        return requireContext(s, &c, &id);
    }
    return releaseRangeAt(uintptr_t(address), {CpuAllocationKind::linear, CpuAllocationKind::pitched},
                          cudaResult::invalidValue);
}

CUresult memGetInfo(size_t* freeBytes, size_t* totalBytes) {
    State& s = state();
    SharedLock lock(s.mutex);
    Context* c;
    uint64_t id;
    if (CUresult r = requireContext(s, &c, &id)) return r;
    if (!freeBytes || !totalBytes) return cudaResult::invalidValue;
    const Device& d = s.devices[size_t(c->device)];
    uint64_t available = d.config.totalMemory - d.allocatedBytes;
    // The injected limit can only lower the answer. With 1000 bytes in total, 300 allocated and an
    // allowance of 500, the caller sees 500 free, not 700; the total is reported unchanged.
    if (s.allocationAllowance && *s.allocationAllowance < available) available = *s.allocationAllowance;
    *freeBytes = size_t(available);
    *totalBytes = size_t(d.config.totalMemory);
    return cudaResult::success;
}

CUresult memHostAlloc(void** host, size_t bytes, unsigned flags) {
    State& s = state();
    Lock lock(s.mutex);
    Context* c;
    uint64_t id;
    if (CUresult r = requireContext(s, &c, &id)) return r;
    constexpr unsigned known = cudaFlags::hostPortable | cudaFlags::hostDeviceMap | cudaFlags::hostWriteCombined;
    if (!host || bytes == 0 || (flags & ~known)) return cudaResult::invalidValue;
    uintptr_t p;
    const bool mapped = flags & cudaFlags::hostDeviceMap;
    // The counted size is 0 because host blocks do not use device memory. This sends allocateRange
    // down its allowance branch, and the flags are kept for memHostGetDevicePointer to test later.
    if (CUresult r = allocateRange(s, *c, id, CpuAllocationKind::hostBlock, bytes, 0, flags, mapped, &p)) return r;
    *host = reinterpret_cast<void*>(p);
    return cudaResult::success;
}

CUresult memFreeHost(void* host) {
    // Only blocks from memHostAlloc are accepted; registered memory belongs to the caller and has
    // to go through memHostUnregister.
    return releaseRangeAt(reinterpret_cast<uintptr_t>(host), {CpuAllocationKind::hostBlock}, cudaResult::invalidValue);
}

CUresult memHostRegister(void* host, size_t bytes, unsigned flags) {
    State& s = state();
    Lock lock(s.mutex);
    Context* c;
    uint64_t id;
    if (CUresult r = requireContext(s, &c, &id)) return r;
    constexpr unsigned known = cudaFlags::hostPortable | cudaFlags::hostDeviceMap;
    const uintptr_t address = reinterpret_cast<uintptr_t>(host);
    // The last test keeps address + bytes from wrapping round the address space, so the overlap
    // test below works on a proper interval.
    if (!host || bytes == 0 || (flags & ~known) || bytes > UINTPTR_MAX - address) return cudaResult::invalidValue;
    // The overlap is tested against all tracked ranges, not just registrations, so memory the
    // driver itself allocated cannot be registered either.
    if (overlapsRange(s, address, bytes)) return cudaResult::hostMemoryAlreadyRegistered;
    // No storage is set, because the caller keeps ownership of the memory. Erasing this record on
    // unregistering therefore forgets the range without freeing anything.
    Range range;
    range.kind = CpuAllocationKind::hostRegistration;
    range.bytes = bytes;
    range.device = c->device;
    range.contextId = id;
    range.flags = flags;
    range.deviceAccessible = flags & cudaFlags::hostDeviceMap;
    s.ranges.emplace(address, std::move(range));
    return cudaResult::success;
}

CUresult memHostUnregister(void* host) {
    return releaseRangeAt(reinterpret_cast<uintptr_t>(host), {CpuAllocationKind::hostRegistration},
                          cudaResult::hostMemoryNotRegistered);
}

CUresult memHostGetDevicePointer(CUdeviceptr* address, void* host, unsigned flags) {
    State& s = state();
    SharedLock lock(s.mutex);
    Context* c;
    uint64_t id;
    if (CUresult r = requireContext(s, &c, &id)) return r;
    if (!address || !host || flags != 0) return cudaResult::invalidValue;
    const Range* range = findRange(s, reinterpret_cast<uintptr_t>(host), 0, false);
    // Only host memory allocated or registered with hostDeviceMap has a device address. That
    // address is the host pointer itself, so the caller gets back the value it passed in.
    if (!range || (range->kind != CpuAllocationKind::hostBlock && range->kind != CpuAllocationKind::hostRegistration) ||
        !(range->flags & cudaFlags::hostDeviceMap))
        return cudaResult::invalidValue;
    *address = CUdeviceptr(reinterpret_cast<uintptr_t>(host));
    return cudaResult::success;
}

CUresult arrayCreate(CUarray* array, const CudaArrayDescriptor* descriptor) {
    State& s = state();
    Lock lock(s.mutex);
    Context* c;
    uint64_t id;
    if (CUresult r = requireContext(s, &c, &id)) return r;
    if (!array || !descriptor) return cudaResult::invalidValue;
    const CudaArrayDescriptor& d = *descriptor;
    const uint32_t formatBytes = cudaFormatBytes(d.format);
    // A format size of 0 means the format is not usable. A zero width is refused, but a zero
    // height is allowed and handled below.
    if (formatBytes == 0 || (d.channels != 1 && d.channels != 2 && d.channels != 4) || d.width == 0)
        return cudaResult::invalidValue;
    constexpr uint64_t maxExtent = uint64_t(1) << 31;
    if (d.width > maxExtent || d.height > maxExtent) return cudaResult::invalidValue;
    Array a;
    a.descriptor = d;
    a.texelSize = formatBytes * d.channels;
    a.rowBytes = uint64_t(d.width) * a.texelSize;
    // A height of 0 describes a one-dimensional array, stored as a single row. For example, width
    // 512 with 4 channels of 4 bytes gives texels of 16 bytes, rows of 8192 bytes and 8192 bytes
    // in all.
    a.rows = d.height ? d.height : 1;
    a.device = c->device;
    a.contextId = id;
    const uint64_t bytes = a.rowBytes * a.rows;
    // Rows are packed without pitch padding, so this is the exact storage size. Arrays live in
    // s.arrays under their own ids and never enter s.ranges, so the address-based free calls
    // cannot reach them.
    if (!takeBudget(s, c->device, bytes)) return cudaResult::outOfMemory;
    a.storage = allocateStorage(bytes);
    if (!a.storage) {
        returnBudget(s, c->device, bytes);
        return cudaResult::outOfMemory;
    }
    const uint64_t arrayId = newId();
    s.arrays.emplace(arrayId, std::move(a));
    *array = makeHandle<CUarray>(HandleKind::array, arrayId);
    return cudaResult::success;
}

CUresult arrayDestroy(CUarray array) {
    State& s = state();
    Lock lock(s.mutex);
    Context* c;
    uint64_t id;
    if (CUresult r = requireContext(s, &c, &id)) return r;
    Array* a = findArray(s, array);
    if (!a) return cudaResult::invalidHandle;
    // The charge is computed again from the same stored fields that arrayCreate used, so the
    // amounts match. It must be read before the erase, which ends the life of a.
    returnBudget(s, a->device, a->rowBytes * a->rows);
    s.arrays.erase(decodeHandle(array).id);
    return cudaResult::success;
}

}  // namespace cpudriver::entry
