// For tests only: a look inside the CPU driver (live allocations, host registrations, contexts, global bytes,
// texture bindings, a log of calls), fault injection, and kernels scripted by the test.
#pragma once

#include "cuda_driver/CpuDriverConfig.h"
#include "cuda_driver/CpuKernels.h"
#include "cuda_driver/DriverApi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

enum class CpuAllocationKind { linear, pitched, array, global, hostBlock, hostRegistration };

struct CpuAllocationInfo {
    CpuAllocationKind kind = CpuAllocationKind::linear;
    uint64_t address = 0;        // device (= host) address; the handle's value for arrays
    uint64_t bytes = 0;          // bytes reachable at the address
    uint64_t countedBytes = 0;   // bytes counted against the device's budget
    int device = -1;
    CUcontext context = nullptr;
    unsigned flags = 0;          // host blocks and registrations
};

struct CpuContextInfo {
    CUcontext handle = nullptr;
    int device = -1;
    unsigned flags = 0;
    bool faulted = false;
};

struct CpuTextureState {
    int format = 0;
    int channels = 0;
    int addressMode[3] = {0, 0, 0};
    int filterMode = 0;
    unsigned flags = 0;
    CpuTextureBinding binding = CpuTextureBinding::none;
    CUdeviceptr address = 0;    // linear and pitched bindings
    size_t bytes = 0;           // linear binding
    CudaArrayDescriptor descriptor;  // pitched binding
    size_t pitch = 0;           // pitched binding
    CUarray array = nullptr;    // array bindings
    unsigned arrayFlags = 0;
};

struct CpuDriverCall {
    std::string function;
    CUresult result = 0;
    std::thread::id thread;  // the calling thread
};

// Every tracked range (all kinds), in address order.
std::vector<CpuAllocationInfo> cpuDriverAllocations();
// Live contexts, oldest first, and the depth of the calling thread's context stack.
std::vector<CpuContextInfo> cpuDriverContexts();
size_t cpuDriverContextStackDepth();
// A copy of a module global's bytes; none for an unknown module or name.
std::optional<std::vector<uint8_t>> cpuDriverGlobalBytes(CUmodule module, std::string_view name);
std::optional<CpuTextureState> cpuDriverTextureState(CUtexref texture);
// The first fault text of a faulted context; empty when it has none.
std::string cpuDriverFaultText(CUcontext context);

// The call log keeps the entry points called while it is enabled (off after configureCpuDriver).
void setCpuDriverCallLogEnabled(bool enabled);
std::vector<CpuDriverCall> cpuDriverCallLog();
void clearCpuDriverCallLog();

// The n-th call (1 = the next one) of the named entry point from now on answers result and does nothing.
// False for a name that is not an entry point.
bool failCpuDriverCall(std::string_view function, unsigned n, CUresult result);
// Allocations of device memory (linear, pitched, arrays) and host blocks answer 2 once they would take more
// than bytes in total from now on.
void limitCpuDriverAllocations(uint64_t bytes);
void clearCpuDriverFaults();

// A scripted body for a kernel name: used in place of any kernel set's body until configureCpuDriver.
void scriptCpuKernel(std::string_view kernelName, std::vector<uint32_t> parameterSizes, CpuKernelBody body);
