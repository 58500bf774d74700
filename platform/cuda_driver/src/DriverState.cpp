// The CPU driver's shared state, its lookups and its release paths.
#include "DriverState.h"

#include "KernelRegistry.h"
#include "ModuleLayout.h"

#include <cstring>
#include <new>
#include <thread>

#include <tbb/info.h>

#include <sys/mman.h>
#include <unistd.h>

namespace cpudriver {
namespace {

// Keeps the driver's one State and the operations on it: finding live objects by handle or
// address, counting device budget, and tearing objects down. Ids come from newId and are not
// reused, so a stale handle finds nothing in the maps instead of a newer object. Erasing a map
// entry frees its Storage, which ends in AlignedFree. The lookups, budget and release functions
// take no lock themselves, so the caller holds the state's mutex across the call and its use of a
// returned pointer.
constexpr std::align_val_t storageAlignment{256};
// From this size on storage is mapped (page aligned, so 256-byte aligned as well).
constexpr uint64_t mappedStorageBytes = uint64_t(1) << 20;

uint64_t defaultTotalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for a value it cannot tell, and the device then gets 4 GiB. Otherwise it
    // gets half the physical memory: 4194304 pages of 4096 bytes are 16 GiB, so 8 GiB.
    if (pages <= 0 || pageSize <= 0) return uint64_t(4) << 30;
    return uint64_t(pages) * uint64_t(pageSize) / 2;
}

}  // namespace

void AlignedFree::operator()(std::byte* p) const {
    // munmap needs the mapping's length, so mappedBytes doubles as the mark of which allocator
    // made the block. The heap branch must pass the same alignment as the new[] in
    // allocateStorage.
    if (mappedBytes) munmap(p, mappedBytes);
    else ::operator delete[](p, storageAlignment);
}

Storage allocateStorage(uint64_t bytes) {
    if (bytes >= mappedStorageBytes) {
        void* p = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return Storage();
        return Storage(static_cast<std::byte*>(p), AlignedFree{size_t(bytes)});
    }
    auto* p = static_cast<std::byte*>(::operator new[](size_t(bytes), storageAlignment, std::nothrow));
    if (p) std::memset(p, 0, size_t(bytes));
    return Storage(p);
}

State::State() { resetState(*this, CpuDriverConfig{}); }
State::~State() = default;

State& state() {
    static State instance;
    return instance;
}

uint64_t newId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::vector<uint64_t>& contextStack() {
    thread_local std::vector<uint64_t> stack;
    return stack;
}

Context* currentContext(State& s, uint64_t* id) {
    const auto& stack = contextStack();
    // Only the innermost id counts: if its context was destroyed there is no current context, even
    // when an outer one still lives.
    if (stack.empty()) return nullptr;
    const auto it = s.contexts.find(stack.back());
    if (it == s.contexts.end()) return nullptr;
    if (id) *id = it->first;
    return &it->second;
}

Range* findRange(State& s, uintptr_t address, uint64_t bytes, bool deviceOnly, uintptr_t* base) {
    auto it = s.ranges.upper_bound(address);
    if (it == s.ranges.begin()) return nullptr;
    --it;
    Range& range = it->second;
    const uint64_t offset = address - it->first;
    // Subtracting keeps the test from overflowing for huge sizes. In a range of 100 bytes, offset
    // 60 with 40 bytes fits and 41 does not; offset 100 fits only with 0 bytes.
    if (offset > range.bytes || bytes > range.bytes - offset) return nullptr;
    if (deviceOnly && !range.deviceAccessible) return nullptr;
    if (base) *base = it->first;
    return &range;
}

void markWritten(Range& range) { std::atomic_ref<uint64_t>(range.contentStamp).store(newId(), std::memory_order_relaxed); }

bool overlapsRange(const State& s, uintptr_t address, uint64_t bytes) {
    // First the nearest range at or after the address, which overlaps if it begins within the
    // given bytes: 0x100 bytes from 0x100 hit a range at 0x150. Then the range before it, which
    // overlaps if it reaches past the address.
    auto it = s.ranges.lower_bound(address);
    if (it != s.ranges.end() && it->first - address < bytes) return true;
    if (it == s.ranges.begin()) return false;
    --it;
    return address - it->first < it->second.bytes;
}

Module* findModule(State& s, CUmodule module) {
    const DecodedHandle h = decodeHandle(module);
    if (h.kind != HandleKind::module || h.index != 0) return nullptr;
    const auto it = s.modules.find(h.id);
    return it == s.modules.end() ? nullptr : &it->second;
}

Array* findArray(State& s, CUarray array) {
    const DecodedHandle h = decodeHandle(array);
    if (h.kind != HandleKind::array || h.index != 0) return nullptr;
    const auto it = s.arrays.find(h.id);
    return it == s.arrays.end() ? nullptr : &it->second;
}

TextureRef* findTexture(State& s, CUtexref texture) {
    const DecodedHandle h = decodeHandle(texture);
    if (h.kind != HandleKind::texture) return nullptr;
    const auto it = s.modules.find(h.id);
    if (it == s.modules.end() || h.index >= it->second.textures.size()) return nullptr;
    return &it->second.textures[h.index];
}

bool takeBudget(State& s, int device, uint64_t bytes) {
    Device& d = s.devices[size_t(device)];
    // Both limits are checked before either count changes, so a refusal takes nothing. The
    // subtraction needs allocatedBytes to stay at or below totalMemory, which this test upholds.
    if (bytes > d.config.totalMemory - d.allocatedBytes) return false;
    if (s.allocationAllowance) {
        if (bytes > *s.allocationAllowance) return false;
        *s.allocationAllowance -= bytes;
    }
    d.allocatedBytes += bytes;
    return true;
}

void returnBudget(State& s, int device, uint64_t bytes) {
    if (device >= 0 && size_t(device) < s.devices.size()) s.devices[size_t(device)].allocatedBytes -= bytes;
}

void releaseModule(State& s, uint64_t moduleId) {
    const auto it = s.modules.find(moduleId);
    if (it == s.modules.end()) return;
    for (uintptr_t address : it->second.globalAddresses)
        if (address) s.ranges.erase(address);
    s.modules.erase(it);
}

void releaseContextResources(State& s, uint64_t contextId) {
    for (auto it = s.modules.begin(); it != s.modules.end();) {
        const uint64_t id = it->first;
        const bool owned = it->second.contextId == contextId;
        // Step on before the release, since releaseModule erases the entry the iterator stood on.
        ++it;
        if (owned) releaseModule(s, id);
    }
    for (auto it = s.ranges.begin(); it != s.ranges.end();) {
        if (it->second.contextId == contextId) {
            returnBudget(s, it->second.device, it->second.countedBytes);
            it = s.ranges.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = s.arrays.begin(); it != s.arrays.end();) {
        if (it->second.contextId == contextId) {
            returnBudget(s, it->second.device, it->second.rowBytes * it->second.rows);
            it = s.arrays.erase(it);
        } else {
            ++it;
        }
    }
}

void resetState(State& s, const CpuDriverConfig& config) {
    s.modules.clear();
    s.ranges.clear();
    s.arrays.clear();
    // Thread stacks may still hold ids of these contexts; currentContext finds no entry for them
    // and returns null.
    s.contexts.clear();
    s.config = config;
    s.devices.clear();
    for (const CpuDeviceConfig& device : config.devices) {
        Device d{device, 0};
        if (d.config.totalMemory == 0) d.config.totalMemory = defaultTotalMemory();
        s.devices.push_back(std::move(d));
    }
    s.initialized = false;
    s.allocationAllowance.reset();
    // The processors the process may run on (TBB reads its CPU affinity): an arena wider than that only makes
    // TBB warn and run fewer workers.
    const unsigned cores = unsigned(std::max(1, tbb::info::default_concurrency()));
    s.workerCount = config.workerCount ? config.workerCount : cores;
    // launchKernel uses the arena after it drops the lock, so no launch may be running when a
    // reset replaces it.
    s.arena = std::make_unique<tbb::task_arena>(int(s.workerCount));
    s.arena->initialize();  // before any launch, so that concurrent launches never race to set it up
}

}  // namespace cpudriver
