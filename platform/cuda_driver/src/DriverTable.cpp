// The function table: every entry point passes through one wrapper that applies injected failures and writes
// the call log, then runs the driver's own implementation. Also the fixed error texts and the configuration.
#include "DriverState.h"
#include "EntryPoints.h"
#include "KernelRegistry.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>

namespace cpudriver {
namespace {

// Builds the table that cudaDriver() hands out, each slot pointing at a Wrapped call around one
// function of namespace entry. A call first asks injectedResult whether to fail, otherwise runs
// the implementation, and passes through logged either way. An entry's index is its key
// throughout: it picks the name in the log and the failure counter. Counters and log live in
// CallHooks under their own mutex, which is not held while an implementation runs or while the
// state's lock is taken.
constexpr std::array<const char*, 48> entryNames = {
    "cuInit", "cuDriverGetVersion", "cuDeviceGetCount", "cuDeviceGet", "cuDeviceGetName",
    "cuDeviceComputeCapability", "cuDeviceGetAttribute", "cuDeviceTotalMem_v2", "cuCtxCreate_v2", "cuCtxDestroy_v2",
    "cuCtxPushCurrent_v2", "cuCtxPopCurrent_v2", "cuCtxGetCurrent", "cuCtxSynchronize", "cuMemAlloc_v2",
    "cuMemAllocPitch_v2", "cuMemFree_v2", "cuMemGetInfo_v2", "cuMemHostAlloc", "cuMemFreeHost",
    "cuMemHostRegister_v2", "cuMemHostUnregister", "cuMemHostGetDevicePointer_v2", "cuArrayCreate_v2",
    "cuArrayDestroy", "cuMemcpyHtoD_v2", "cuMemcpyDtoH_v2", "cuMemcpyDtoD_v2", "cuMemcpyHtoA_v2", "cuMemcpy2D_v2",
    "cuMemsetD8_v2", "cuMemsetD2D8_v2", "cuModuleLoadData", "cuModuleUnload", "cuModuleGetGlobal_v2",
    "cuModuleGetFunction", "cuModuleGetTexRef", "cuFuncSetCacheConfig", "cuFuncGetAttribute", "cuLaunchKernel",
    "cuTexRefSetFormat", "cuTexRefSetAddressMode", "cuTexRefSetFilterMode", "cuTexRefSetFlags",
    "cuTexRefSetAddress_v2", "cuTexRefSetAddress2D_v3", "cuTexRefSetArray", "cuGetErrorString",
};

struct InjectedFailure {
    unsigned remaining = 0;  // calls until the failing one; 0 = none armed
    CUresult result = 0;
};

// The two flags let a call skip the mutex when nothing is armed or logged; failures and log are
// touched only under it.
struct CallHooks {
    std::mutex mutex;
    std::atomic<bool> anyArmed{false};
    std::atomic<bool> logEnabled{false};
    std::array<InjectedFailure, entryNames.size()> failures{};
    std::vector<CpuDriverCall> log;
};

CallHooks& hooks() {
    static CallHooks instance;
    return instance;
}

// The injected result of this call, when one is armed for it.
std::optional<CUresult> injectedResult(size_t entry) {
    CallHooks& h = hooks();
    if (!h.anyArmed.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(h.mutex);
    InjectedFailure& f = h.failures[entry];
    // The zero test comes first, as decrementing an unarmed counter would wrap around. Armed with
    // 3, the counter goes to 2 and 1 while two calls run normally; the third call reaches 0 and
    // fails, which also disarms the entry.
    if (f.remaining == 0 || --f.remaining != 0) return std::nullopt;
    h.anyArmed = std::any_of(h.failures.begin(), h.failures.end(), [](const auto& x) { return x.remaining != 0; });
    return f.result;
}

// Appends after the call has ended, so calls from several threads stand in the order they finished
// rather than began.
CUresult logged(size_t entry, CUresult result) {
    CallHooks& h = hooks();
    if (h.logEnabled.load(std::memory_order_acquire)) {
        std::lock_guard lock(h.mutex);
        h.log.push_back({entryNames[entry], result, std::this_thread::get_id()});
    }
    return result;
}

template <size_t Entry, auto Impl>
struct Wrapped;

// Deduces the argument list from the implementation's pointer, so call has exactly the signature
// its table slot expects. An implementation that does not return CUresult matches nothing and
// fails to compile.
template <size_t Entry, typename... Args, CUresult (*Impl)(Args...)>
struct Wrapped<Entry, Impl> {
    static CUresult call(Args... args) {
        // An injected failure replaces the implementation: it does not run, so no driver state
        // changes and no output is written.
        if (const auto injected = injectedResult(Entry)) return logged(Entry, *injected);
        return logged(Entry, Impl(args...));
    }
};

// Slots are filled by position, so the order must follow both CudaDriverTable and entryNames. The
// compiler catches a swap only where signatures differ; memFreeHost and memHostUnregister share
// one and would trade places silently.
const CudaDriverTable table = {
    Wrapped<0, entry::init>::call,
    Wrapped<1, entry::driverGetVersion>::call,
    Wrapped<2, entry::deviceGetCount>::call,
    Wrapped<3, entry::deviceGet>::call,
    Wrapped<4, entry::deviceGetName>::call,
    Wrapped<5, entry::deviceComputeCapability>::call,
    Wrapped<6, entry::deviceGetAttribute>::call,
    Wrapped<7, entry::deviceTotalMem>::call,
    Wrapped<8, entry::ctxCreate>::call,
    Wrapped<9, entry::ctxDestroy>::call,
    Wrapped<10, entry::ctxPushCurrent>::call,
    Wrapped<11, entry::ctxPopCurrent>::call,
    Wrapped<12, entry::ctxGetCurrent>::call,
    Wrapped<13, entry::ctxSynchronize>::call,
    Wrapped<14, entry::memAlloc>::call,
    Wrapped<15, entry::memAllocPitch>::call,
    Wrapped<16, entry::memFree>::call,
    Wrapped<17, entry::memGetInfo>::call,
    Wrapped<18, entry::memHostAlloc>::call,
    Wrapped<19, entry::memFreeHost>::call,
    Wrapped<20, entry::memHostRegister>::call,
    Wrapped<21, entry::memHostUnregister>::call,
    Wrapped<22, entry::memHostGetDevicePointer>::call,
    Wrapped<23, entry::arrayCreate>::call,
    Wrapped<24, entry::arrayDestroy>::call,
    Wrapped<25, entry::memcpyHtoD>::call,
    Wrapped<26, entry::memcpyDtoH>::call,
    Wrapped<27, entry::memcpyDtoD>::call,
    Wrapped<28, entry::memcpyHtoA>::call,
    Wrapped<29, entry::memcpy2D>::call,
    Wrapped<30, entry::memsetD8>::call,
    Wrapped<31, entry::memsetD2D8>::call,
    Wrapped<32, entry::moduleLoadData>::call,
    Wrapped<33, entry::moduleUnload>::call,
    Wrapped<34, entry::moduleGetGlobal>::call,
    Wrapped<35, entry::moduleGetFunction>::call,
    Wrapped<36, entry::moduleGetTexRef>::call,
    Wrapped<37, entry::funcSetCacheConfig>::call,
    Wrapped<38, entry::funcGetAttribute>::call,
    Wrapped<39, entry::launchKernel>::call,
    Wrapped<40, entry::texRefSetFormat>::call,
    Wrapped<41, entry::texRefSetAddressMode>::call,
    Wrapped<42, entry::texRefSetFilterMode>::call,
    Wrapped<43, entry::texRefSetFlags>::call,
    Wrapped<44, entry::texRefSetAddress>::call,
    Wrapped<45, entry::texRefSetAddress2D>::call,
    Wrapped<46, entry::texRefSetArray>::call,
    Wrapped<47, entry::getErrorString>::call,
};

// Checks the number of entries, not their order; it relies on the table holding nothing but
// function pointers.
static_assert(sizeof(CudaDriverTable) == entryNames.size() * sizeof(void (*)()), "one name per entry point");

}  // namespace

namespace entry {

CUresult getErrorString(CUresult result, const char** text) {
    if (!text) return cudaResult::invalidValue;
    const char* found = nullptr;
    switch (result) {
        case cudaResult::success: found = "no error"; break;
        case cudaResult::invalidValue: found = "invalid argument"; break;
        case cudaResult::outOfMemory: found = "out of memory"; break;
        case cudaResult::notInitialized: found = "driver not initialized"; break;
        case cudaResult::noDevice: found = "no such device"; break;
        case cudaResult::invalidImage: found = "device program image is invalid"; break;
        case cudaResult::invalidContext: found = "invalid device context"; break;
        case cudaResult::invalidHandle: found = "invalid resource handle"; break;
        case cudaResult::notFound: found = "named symbol not found"; break;
        case cudaResult::hostMemoryAlreadyRegistered:
            found = "part or all of the host memory is already registered";
            break;
        case cudaResult::hostMemoryNotRegistered: found = "host memory is not registered"; break;
        case cudaResult::launchFailed: found = "unspecified launch failure"; break;
        case cudaResult::unknown: found = "unknown error"; break;
        // An unknown code also clears the caller's text, so no stale pointer is left in it.
        default: *text = nullptr; return cudaResult::invalidValue;
    }
    *text = found;
    return cudaResult::success;
}

}  // namespace entry

void resetCallHooks() {
    CallHooks& h = hooks();
    std::lock_guard lock(h.mutex);
    h.failures.fill({});
    h.anyArmed = false;
    h.logEnabled = false;
    h.log.clear();
}

}  // namespace cpudriver

const CudaDriverTable& cudaDriver() { return cpudriver::table; }

// Only the calling thread's context stack can be cleared here; ids left on other threads no longer
// match a context. Kernel sets added by registerCpuKernel stay, while scripted bodies go.
void configureCpuDriver(const CpuDriverConfig& config) {
    cpudriver::State& s = cpudriver::state();
    {
        std::unique_lock lock(s.mutex);
        cpudriver::resetState(s, config);
    }
    cpudriver::contextStack().clear();
    cpudriver::resetCallHooks();
    cpudriver::clearScriptedKernels();
}

// Changing the count is a full reset: memory, contexts and modules are released, and armed
// failures and the log go too. A count of 0 picks the number of usable processors.
void setCpuDriverWorkerCount(unsigned count) {
    CpuDriverConfig config;
    {
        cpudriver::State& s = cpudriver::state();
        std::unique_lock lock(s.mutex);
        // Copied so that the lock can be dropped before configureCpuDriver takes the same
        // non-recursive mutex.
        config = s.config;
    }
    config.workerCount = count;
    configureCpuDriver(config);
}

unsigned cpuDriverWorkerCount() {
    cpudriver::State& s = cpudriver::state();
    std::unique_lock lock(s.mutex);
    return s.workerCount;
}

void setCpuDriverCallLogEnabled(bool enabled) { cpudriver::hooks().logEnabled = enabled; }

std::vector<CpuDriverCall> cpuDriverCallLog() {
    std::lock_guard lock(cpudriver::hooks().mutex);
    return cpudriver::hooks().log;
}

void clearCpuDriverCallLog() {
    std::lock_guard lock(cpudriver::hooks().mutex);
    cpudriver::hooks().log.clear();
}

bool failCpuDriverCall(std::string_view function, unsigned n, CUresult result) {
    using namespace cpudriver;
    // The name must match the table's spelling with its suffix: cuMemAlloc_v2 is found, cuMemAlloc
    // is not.
    const auto it = std::find(entryNames.begin(), entryNames.end(), function);
    if (it == entryNames.end() || n == 0) return false;
    CallHooks& h = hooks();
    std::lock_guard lock(h.mutex);
    h.failures[size_t(it - entryNames.begin())] = {n, result};
    h.anyArmed = true;
    return true;
}

// takeBudget counts this down with each allocation it grants: a limit of 100 allows 60, then
// refuses 50 and still allows 40. Freed memory does not refill it.
void limitCpuDriverAllocations(uint64_t bytes) {
    cpudriver::State& s = cpudriver::state();
    std::unique_lock lock(s.mutex);
    s.allocationAllowance = bytes;
}

// Contexts that a launch has already marked as faulted stay so, and launches in them keep failing.
void clearCpuDriverFaults() {
    {
        cpudriver::CallHooks& h = cpudriver::hooks();
        std::lock_guard lock(h.mutex);
        h.failures.fill({});
        h.anyArmed = false;
    }
    cpudriver::State& s = cpudriver::state();
    std::unique_lock lock(s.mutex);
    s.allocationAllowance.reset();
}
