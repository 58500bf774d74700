// Driver initialisation, the version, the fake devices and their queries, and the per-thread context stacks.
#include "DriverState.h"
#include "EntryPoints.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

#include <tbb/info.h>

namespace cpudriver::entry {
namespace {

using Lock = std::unique_lock<std::shared_mutex>;
using SharedLock = std::shared_lock<std::shared_mutex>;

// The device of a handle, after the initialisation check.
CUresult lookUpDevice(State& s, CUdevice device, const Device** result) {
    // This test comes first, so any handle, good or bad, gives 3 before cuInit. The caller must
    // hold the lock, and the pointer handed out refers into the driver's device list.
    if (!s.initialized) return cudaResult::notInitialized;
    // Negative handles are caught before the cast, which would turn them into huge unsigned
    // values. With zero devices every handle ends here.
    if (device < 0 || size_t(device) >= s.devices.size()) return cudaResult::noDevice;
    *result = &s.devices[size_t(device)];
    return cudaResult::success;
}

// Answers a query about one device under the driver's lock.
template <typename Answer>
CUresult queryDevice(CUdevice device, Answer&& answer) {
    // The answer callback runs with the lock held and only for a valid device, so on failure the
    // caller's outputs stay untouched. The callback must not call another entry point, since
    // taking this mutex again on the same thread is undefined.
    State& s = state();
    SharedLock lock(s.mutex);
    const Device* d = nullptr;
    if (CUresult r = lookUpDevice(s, device, &d)) return r;
    answer(*d);
    return cudaResult::success;
}

// The known flag is separate from the value because 0 is a real answer, for example for attributes
// 17 and 34. The caller must test the flag before using the value.
int attributeValue(const Device& d, int attribute, CUdevice handle, bool* known) {
    *known = true;
    switch (attribute) {
        case 1: return 1024;                      // max threads per block
        case 2: case 3: return 1024;              // max block dimensions x, y
        case 4: return 64;                        // max block dimension z
        case 5: return 2147483647;                // max grid dimension x
        case 6: case 7: return 65535;             // max grid dimensions y, z
        case 8: return 49152;                     // shared memory per block
        case 9: return 65536;                     // total constant memory
        case 10: return 32;                       // warp size
        case 12: return 65536;                    // registers per block
        case 13: return 1500000;                  // clock rate, kHz
        // The count follows the threads TBB would use on this machine and is kept at 1 or more, so
        // host code can divide by it or size buffers from it.
        case 16: return std::max(1, tbb::info::default_concurrency());  // multiprocessors
        case 17: return 0;                        // kernel run time limit
        case 18: return d.config.integrated ? 1 : 0;  // integrated
        // Derived from the handle so that each device reports a different bus: handle 0 gives 1,
        // handle 1 gives 2.
        case 33: return handle + 1;               // PCI bus id
        case 34: return 0;                        // PCI device id
        case 36: return 3000000;                  // memory clock rate, kHz
        case 37: return 256;                      // memory bus width, bits
        case 38: return 4 << 20;                  // L2 cache size
        case 69: return d.config.maxLinearTexture1DWidth;
        default: *known = false; return 0;
    }
}

}  // namespace

// Nonzero flags are refused without changing any state. Repeated calls are harmless, as they only
// set the same flag again; the exclusive lock is needed because other entry points read it under
// the shared one.
CUresult init(unsigned flags) {
    if (flags != 0) return cudaResult::invalidValue;
    State& s = state();
    Lock lock(s.mutex);
    s.initialized = true;
    return cudaResult::success;
}

// There is deliberately no initialisation check, so this works before cuInit; the lock is still
// taken to read the configuration.
CUresult driverGetVersion(int* version) {
    if (!version) return cudaResult::invalidValue;
    State& s = state();
    SharedLock lock(s.mutex);
    *version = s.config.driverVersion;
    return cudaResult::success;
}

CUresult deviceGetCount(int* count) {
    if (!count) return cudaResult::invalidValue;
    State& s = state();
    SharedLock lock(s.mutex);
    if (!s.initialized) return cudaResult::notInitialized;
    *count = int(s.devices.size());
    return cudaResult::success;
}

// The handle is the ordinal itself, so the query serves only to validate it. The output is written
// in the callback and keeps its old value when the ordinal is refused.
CUresult deviceGet(CUdevice* device, int ordinal) {
    if (!device) return cudaResult::invalidValue;
    return queryDevice(ordinal, [&](const Device&) { *device = ordinal; });
}

CUresult deviceGetName(char* name, int length, CUdevice device) {
    if (!name || length <= 0) return cudaResult::invalidValue;
    return queryDevice(device, [&](const Device& d) {
        // One byte is reserved for the terminator: a length of 5 and a name of 8 characters copy 4
        // and put the 0 at index 4. A length of 1 gives an empty text. The earlier test for length
        // <= 0 keeps the subtraction from wrapping.
        const size_t n = std::min(d.config.name.size(), size_t(length) - 1);
        std::memcpy(name, d.config.name.data(), n);
        name[n] = '\0';
    });
}

CUresult deviceComputeCapability(int* major, int* minor, CUdevice device) {
    if (!major || !minor) return cudaResult::invalidValue;
    return queryDevice(device, [&](const Device& d) {
        *major = d.config.computeMajor;
        *minor = d.config.computeMinor;
    });
}

CUresult deviceGetAttribute(int* value, int attribute, CUdevice device) {
    if (!value) return cudaResult::invalidValue;
    bool known = false;
    // The answer goes into a local first, so an unknown attribute leaves the caller's value as it
    // was.
    int answer = 0;
    const CUresult r =
        queryDevice(device, [&](const Device& d) { answer = attributeValue(d, attribute, device, &known); });
    // The device error is reported ahead of the attribute error: a bad handle with an unknown
    // attribute gives 100, not 1.
    if (r != cudaResult::success) return r;
    if (!known) return cudaResult::invalidValue;
    *value = answer;
    return cudaResult::success;
}

CUresult deviceTotalMem(size_t* bytes, CUdevice device) {
    if (!bytes) return cudaResult::invalidValue;
    return queryDevice(device, [&](const Device& d) { *bytes = size_t(d.config.totalMemory); });
}

CUresult ctxCreate(CUcontext* context, unsigned flags, CUdevice device) {
    if (!context) return cudaResult::invalidValue;
    // The mask is 0x1f, so flags up to 31 pass, such as 4 | 8 = 12 for blocking sync with host
    // mapping, while 32 gives 1.
    constexpr unsigned knownFlags = 0x7 | 0x8 | 0x10;  // scheduling, host mapping, local memory resize
    if (flags & ~knownFlags) return cudaResult::invalidValue;
    State& s = state();
    // Exclusive, because a context is added to the shared map. The device is checked before an id
    // is drawn, so a failed call leaves neither an entry in the map nor one on the stack.
    Lock lock(s.mutex);
    const Device* d = nullptr;
    if (CUresult r = lookUpDevice(s, device, &d)) return r;
    const uint64_t id = newId();
    s.contexts.emplace(id, Context{device, flags, false, {}});
    contextStack().push_back(id);
    *context = makeHandle<CUcontext>(HandleKind::context, id);
    return cudaResult::success;
}

CUresult ctxDestroy(CUcontext context) {
    State& s = state();
    Lock lock(s.mutex);
    if (!s.initialized) return cudaResult::notInitialized;
    const DecodedHandle h = decodeHandle(context);
    // Context handles are made from an id without an index, so a nonzero index can't name a
    // context. A second destroy of the same handle fails here, because its id has left the map.
    if (h.kind != HandleKind::context || h.index != 0 || !s.contexts.count(h.id)) return cudaResult::invalidContext;
    releaseContextResources(s, h.id);
    s.contexts.erase(h.id);
    auto& stack = contextStack();
    // A context may have been pushed more than once, so every entry with its id goes: destroying A
    // on the stack A, B, A leaves B. Only the calling thread's stack can be reached; ids left on
    // other threads no longer match an entry in the map.
    stack.erase(std::remove(stack.begin(), stack.end(), h.id), stack.end());
    return cudaResult::success;
}

CUresult ctxPushCurrent(CUcontext context) {
    State& s = state();
    SharedLock lock(s.mutex);
    if (!s.initialized) return cudaResult::notInitialized;
    const DecodedHandle h = decodeHandle(context);
    if (h.kind != HandleKind::context || h.index != 0 || !s.contexts.count(h.id)) return cudaResult::invalidContext;
    // The shared lock is enough, since the context map is only read and the stack belongs to this
    // thread. Pushing the same context again adds another entry, and each needs its own pop.
    contextStack().push_back(h.id);
    return cudaResult::success;
}

CUresult ctxPopCurrent(CUcontext* context) {
    State& s = state();
    SharedLock lock(s.mutex);
    if (!s.initialized) return cudaResult::notInitialized;
    auto& stack = contextStack();
    if (stack.empty()) return cudaResult::invalidContext;
    const uint64_t id = stack.back();
    stack.pop_back();
    // The output is optional: with null the entry is still removed. The handle is rebuilt from the
    // id on the stack without a lookup, so an entry whose context another thread has destroyed can
    // still be popped.
    if (context) *context = makeHandle<CUcontext>(HandleKind::context, id);
    return cudaResult::success;
}

CUresult ctxGetCurrent(CUcontext* context) {
    if (!context) return cudaResult::invalidValue;
    State& s = state();
    SharedLock lock(s.mutex);
    if (!s.initialized) return cudaResult::notInitialized;
    const auto& stack = contextStack();
    *context = stack.empty() ? nullptr : makeHandle<CUcontext>(HandleKind::context, stack.back());
    return cudaResult::success;
}

CUresult ctxSynchronize() {
    State& s = state();
    SharedLock lock(s.mutex);
    if (!s.initialized) return cudaResult::notInitialized;
    const Context* c = currentContext(s);
    if (!c) return cudaResult::invalidContext;
    // There is nothing to wait for, because a launch runs to completion inside its own call. This
    // only reports the fault flag and doesn't clear it, so repeated calls keep answering 719.
    return c->faulted ? cudaResult::launchFailed : cudaResult::success;
}

}  // namespace cpudriver::entry
