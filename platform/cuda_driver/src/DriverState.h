// The CPU driver's state behind one lock: devices, contexts, tracked ranges, arrays and modules, the handle
// encoding, and the lookups the entry points share. Each thread's context stack lives beside it.
#pragma once

#include "cuda_driver/CpuDriverConfig.h"
#include "cuda_driver/CpuDriverTesting.h"
#include "cuda_driver/DriverApi.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include <tbb/task_arena.h>

namespace cpudriver {

// Handles carry a kind tag and a never reused id (plus an index into a module for functions and textures).
enum class HandleKind : uint64_t { context = 1, module = 2, function = 3, texture = 4, array = 5 };

struct DecodedHandle {
    HandleKind kind;
    uint64_t id;
    uint32_t index;
};

template <typename Handle>
Handle makeHandle(HandleKind kind, uint64_t id, uint32_t index = 0) {
    return reinterpret_cast<Handle>(uintptr_t((id << 16) | (uint64_t(index) << 4) | uint64_t(kind)));
}

inline DecodedHandle decodeHandle(const void* handle) {
    const uint64_t v = uint64_t(reinterpret_cast<uintptr_t>(handle));
    return {HandleKind(v & 0xF), v >> 16, uint32_t((v >> 4) & 0xFFF)};
}

uint64_t newId();

// Zeroed, 256-byte aligned storage. Large blocks are mapped pages, which the system zeroes when they are first
// touched: a device buffer that a kernel never uses (the path state of a loop whose work one kernel does) costs
// neither the time to clear it nor resident memory.
struct AlignedFree {
    size_t mappedBytes = 0;  // 0: from the heap
    void operator()(std::byte* p) const;
};
using Storage = std::unique_ptr<std::byte[], AlignedFree>;
Storage allocateStorage(uint64_t bytes);

struct Device {
    CpuDeviceConfig config;
    uint64_t allocatedBytes = 0;
};

struct Context {
    int device = 0;
    unsigned flags = 0;
    bool faulted = false;
    std::string faultText;
};

struct Range {
    uint64_t id = newId();  // tells a live range from a later one at the same address
    // Renewed (from newId, under the shared lock through std::atomic_ref) by every copy or clear the driver
    // makes into the range, so that a kernel can tell bytes it has derived something from are unchanged.
    uint64_t contentStamp = id;
    CpuAllocationKind kind = CpuAllocationKind::linear;
    uint64_t bytes = 0;
    uint64_t countedBytes = 0;
    int device = -1;
    uint64_t contextId = 0;
    unsigned flags = 0;
    bool deviceAccessible = true;
    Storage storage;  // empty for registrations of the caller's memory
};

struct Array {
    CudaArrayDescriptor descriptor;
    uint32_t texelSize = 0;
    uint64_t rowBytes = 0;
    uint64_t rows = 0;
    int device = -1;
    uint64_t contextId = 0;
    Storage storage;
};

// A texture reference: what the tests can inspect, and the range its linear or pitched binding lies in.
struct TextureRef {
    CpuTextureState state;
    uint64_t rangeId = 0;
};

struct Module {
    uint64_t contextId = 0;
    std::string kernelSet;
    std::vector<bool> globalOmitted, kernelOmitted, textureOmitted;
    std::vector<uintptr_t> globalAddresses;
    std::vector<uint32_t> globalBytes;
    std::vector<int> cacheConfigs;
    std::vector<TextureRef> textures;
};

struct State {
    std::shared_mutex mutex;
    CpuDriverConfig config;
    std::vector<Device> devices;
    bool initialized = false;
    std::map<uint64_t, Context> contexts;
    std::map<uintptr_t, Range> ranges;
    std::map<uint64_t, Array> arrays;
    std::map<uint64_t, Module> modules;
    std::optional<uint64_t> allocationAllowance;  // injected limit on further allocations
    std::unique_ptr<tbb::task_arena> arena;
    unsigned workerCount = 1;

    State();
    ~State();
};

State& state();

// This thread's stack of context ids, innermost last.
std::vector<uint64_t>& contextStack();

// Called with the state's lock held.
// The current context of the calling thread, or nullptr (no context, or a destroyed one).
Context* currentContext(State& s, uint64_t* id = nullptr);
// The range that holds [address, address + bytes), or nullptr; deviceOnly skips unmapped host ranges. base, when
// given, receives the range's start.
Range* findRange(State& s, uintptr_t address, uint64_t bytes, bool deviceOnly, uintptr_t* base = nullptr);
bool overlapsRange(const State& s, uintptr_t address, uint64_t bytes);
// Gives the range a new content stamp (the shared lock is enough).
void markWritten(Range& range);
Module* findModule(State& s, CUmodule module);
Array* findArray(State& s, CUarray array);
TextureRef* findTexture(State& s, CUtexref texture);
// Takes bytes of the device's budget (and of the injected limit); false when either would be exceeded.
bool takeBudget(State& s, int device, uint64_t bytes);
void returnBudget(State& s, int device, uint64_t bytes);
// Frees a module's globals and forgets it.
void releaseModule(State& s, uint64_t moduleId);
// Frees everything made in a context.
void releaseContextResources(State& s, uint64_t contextId);
// Applies a configuration to the (locked) state: everything is released.
void resetState(State& s, const CpuDriverConfig& config);

}  // namespace cpudriver
