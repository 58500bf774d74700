// The GPU driver interface: its types, codes and the function table through which the device layer reaches
// the driver. The table is filled by the driver that runs on the CPU (this folder's library); callers only see
// the table returned by cudaDriver().
//
// Behaviour of the driver (the host code is written against exactly this):
//
// Results. 0 success; 1 invalid value (bad argument, region outside a tracked allocation, unknown host block);
// 2 out of memory (device budget or the injected limit exhausted); 3 not initialised (any call but
// cuDriverGetVersion and cuGetErrorString before cuInit); 100 no such device (an ordinal or handle that is
// not a configured device); 200 invalid program image (not a valid module descriptor, an unknown version or a
// kernel set the program does not contain); 201 invalid context (no current context on the calling thread, or
// a destroyed one; an empty stack on pop); 400 invalid handle (a module, function, texture reference or array
// that does not exist, a stream other than 0, a function of a module in another context); 500 not found (a
// name the module does not have or leaves out, a kernel with no CPU body); 712 host range overlaps a range the
// driver already tracks; 713 host pointer is not the start of a registration; 719 a launch failed (sticky per
// context, see below); 999 unknown. cuGetErrorString gives a fixed text for each and 1 for other codes.
//
// Devices. Configured fake devices (CpuDriverConfig.h), zero or more; handles equal ordinals. cuInit(0)
// succeeds also with zero devices, and cuDeviceGetCount then gives 0. cuDeviceGetAttribute answers 1-10, 12,
// 13, 16-18, 33, 34, 36-38 and 69; any other attribute is 1. Names are cut to the buffer with a terminating 0.
//
// Contexts. Each thread has its own stack of current contexts. cuCtxCreate_v2 pushes the new context on the
// calling thread; a context is current on no other thread until pushed there. cuCtxDestroy_v2 takes it off
// the calling thread's stack and frees everything made in it: memory, arrays, host blocks and registrations,
// modules with their functions and texture references. Stack entries of other threads that name a destroyed
// context answer 201 when used. Every memory, copy, clear, module and launch call needs a current context, as
// do the texture bindings; what a call makes belongs to the context current at that moment. Device queries,
// function attributes and the texture settings (format, modes, flags) need none.
//
// Memory. Device memory is host memory tracked by the driver: a device address is the host address of the
// bytes, aligned to 256. Each device has a budget (its total memory); cuMemGetInfo_v2 gives free = total -
// bytes allocated on the current context's device (lowered to an injected limit, when one is set), and an
// allocation beyond it gives 2. Linear memory counts its size, pitched memory pitch x height (pitch = width in
// bytes rounded up to 256; element size 4, 8 or 16), arrays width x height x texel size. Module globals and
// host memory do not count. New memory is zeroed. Arrays take formats 1, 2, 3, 8, 9, 10, 16, 32 with 1, 2 or 4
// channels (height 0 = one row); they are reached only through copies and texture references.
// cuMemFree_v2 of 0 succeeds; of any address that is not the start of a linear or pitched allocation it
// gives 1. Host blocks (cuMemHostAlloc, flags 1, 2, 4) and registrations (cuMemHostRegister_v2, flags 1, 2)
// are tracked ranges too; one that would overlap any tracked range gives 712; unregistering an address that is
// not the start of a registration gives 713. cuMemHostGetDevicePointer_v2 (flags 0) answers the same address
// for a pointer inside a block or registration made with flag 2 (device mapping), else 1.
//
// Copies and clears. Every device-side range (device memory, module globals, mapped host ranges) must lie
// inside one tracked range, every array-side range inside the array; a region one byte outside gives 1 and
// nothing is written. cuMemcpy2D_v2 takes memory types host 1, device 2, array 3 (array x offsets in bytes);
// a pitch below the width in bytes gives 1 when more than one row is copied; a width or height of 0 copies
// nothing. Host pointers are the caller's and are not checked beyond being non-null.
//
// Modules. cuModuleLoadData reads a module descriptor (CpuModuleImage.h): the text "VELTRA_CPU_MODULE", a
// version (1), the name of a kernel set built into the program, optional names to leave out, ended by a 0
// byte. Anything else gives 200; bytes are never run. A module exposes 22 zeroed globals of fixed sizes, 51
// kernel names and 266 texture references (34 data, 232 image); a name it leaves out or does not have gives
// 500. Function attribute 0 (max threads per block) is 256, 4 (registers) 32, 1-3 (shared, constant, local
// bytes) 0; others give 1. cuFuncSetCacheConfig takes 0-3.
//
// Launches. cuLaunchKernel (stream 0, no extra options, at most 1024 threads per block and 49,152 shared
// bytes) runs the CPU body registered under the kernel's name (a test's scripted body first, then the module's
// kernel set) to completion inside the call; the grid's blocks are spread over TBB with the configured worker
// count (builds with ThreadSanitizer use plain threads, since the TBB library is not instrumented). Parameters
// are decoded by the sizes the body was registered with; a kernel name without a body gives 500. A kernel
// that touches memory outside a tracked range, or throws, leaves its context faulted: the launch itself
// answers 0, and from then on cuCtxSynchronize and cuLaunchKernel in that context answer 719 until the
// context is destroyed. Other calls in a faulted context still work, so that its memory can be freed.
//
// Texture references keep format, channels, three address modes (0 wrap, 1 clamp, 2 mirror, 3 border), filter
// mode (0 point, 1 linear), flags (1 read as integer, 2 normalised coordinates) and one binding: linear memory
// (at most attribute 69 elements), pitched 2D memory, or an array (flag 1 of cuTexRefSetArray takes the
// array's format). A binding must lie inside a tracked range; once that range is freed the reference reads as
// unbound in later launches, even when new memory lands at the same address. Kernels read them through
// CpuTextureFetch.h; a launch sees the bindings as they were when it started.
//
// Threads. The driver's state (devices, contexts, allocations, modules, registrations, kernel registry) is
// guarded for concurrent callers. Copies run outside the driver's lock: freeing memory while another thread
// copies into it is the caller's fault, as with any driver.
#pragma once

#include <cstddef>
#include <cstdint>

// Opaque handles; the driver never hands out a null one on success.
struct CpuDriverContextTag;
struct CpuDriverModuleTag;
struct CpuDriverFunctionTag;
struct CpuDriverTextureTag;
struct CpuDriverArrayTag;
struct CpuDriverStreamTag;

using CUresult = int;
using CUdevice = int;
using CUdeviceptr = uint64_t;
using CUcontext = CpuDriverContextTag*;
using CUmodule = CpuDriverModuleTag*;
using CUfunction = CpuDriverFunctionTag*;
using CUtexref = CpuDriverTextureTag*;
using CUarray = CpuDriverArrayTag*;
using CUstream = CpuDriverStreamTag*;

namespace cudaResult {
constexpr CUresult success = 0;
constexpr CUresult invalidValue = 1;
constexpr CUresult outOfMemory = 2;
constexpr CUresult notInitialized = 3;
constexpr CUresult noDevice = 100;
constexpr CUresult invalidImage = 200;
constexpr CUresult invalidContext = 201;
constexpr CUresult invalidHandle = 400;
constexpr CUresult notFound = 500;
constexpr CUresult hostMemoryAlreadyRegistered = 712;
constexpr CUresult hostMemoryNotRegistered = 713;
constexpr CUresult launchFailed = 719;
constexpr CUresult unknown = 999;
}  // namespace cudaResult

// Array formats.
namespace cudaFormat {
constexpr int uint8 = 1;
constexpr int uint16 = 2;
constexpr int uint32 = 3;
constexpr int int8 = 8;
constexpr int int16 = 9;
constexpr int int32 = 10;
constexpr int half = 16;
constexpr int float32 = 32;
}  // namespace cudaFormat

// Bytes of one channel of a format; 0 for a format the driver does not know.
constexpr uint32_t cudaFormatBytes(int format) {
    switch (format) {
        case 1: case 8: return 1;
        case 2: case 9: case 16: return 2;
        case 3: case 10: case 32: return 4;
        default: return 0;
    }
}

// Memory types of cuMemcpy2D_v2.
namespace cudaMemoryType {
constexpr int host = 1;
constexpr int device = 2;
constexpr int array = 3;
}  // namespace cudaMemoryType

// Texture reference settings.
namespace cudaTexture {
constexpr int addressWrap = 0;
constexpr int addressClamp = 1;
constexpr int addressMirror = 2;
constexpr int addressBorder = 3;
constexpr int filterPoint = 0;
constexpr int filterLinear = 1;
constexpr unsigned flagReadAsInteger = 1;
constexpr unsigned flagNormalizedCoordinates = 2;
constexpr unsigned arrayOverrideFormat = 1;
}  // namespace cudaTexture

// Flags of contexts and host memory.
namespace cudaFlags {
constexpr unsigned contextBlockingSync = 4;
constexpr unsigned contextMapHost = 8;
constexpr unsigned hostPortable = 1;
constexpr unsigned hostDeviceMap = 2;
constexpr unsigned hostWriteCombined = 4;
}  // namespace cudaFlags

struct CudaArrayDescriptor {
    size_t width = 0;
    size_t height = 0;  // 0: a one-dimensional array
    int format = 0;
    unsigned channels = 0;
};

struct CudaMemcpy2D {
    size_t srcXInBytes = 0;
    size_t srcY = 0;
    int srcMemoryType = 0;
    const void* srcHost = nullptr;
    CUdeviceptr srcDevice = 0;
    CUarray srcArray = nullptr;
    size_t srcPitch = 0;

    size_t dstXInBytes = 0;
    size_t dstY = 0;
    int dstMemoryType = 0;
    void* dstHost = nullptr;
    CUdeviceptr dstDevice = 0;
    CUarray dstArray = nullptr;
    size_t dstPitch = 0;

    size_t widthInBytes = 0;
    size_t height = 0;
};

// The 48 entry points. Argument orders follow the driver's conventions: outputs first.
struct CudaDriverTable {
    CUresult (*cuInit)(unsigned flags);
    CUresult (*cuDriverGetVersion)(int* version);

    CUresult (*cuDeviceGetCount)(int* count);
    CUresult (*cuDeviceGet)(CUdevice* device, int ordinal);
    CUresult (*cuDeviceGetName)(char* name, int length, CUdevice device);
    CUresult (*cuDeviceComputeCapability)(int* major, int* minor, CUdevice device);
    CUresult (*cuDeviceGetAttribute)(int* value, int attribute, CUdevice device);
    CUresult (*cuDeviceTotalMem_v2)(size_t* bytes, CUdevice device);

    CUresult (*cuCtxCreate_v2)(CUcontext* context, unsigned flags, CUdevice device);
    CUresult (*cuCtxDestroy_v2)(CUcontext context);
    CUresult (*cuCtxPushCurrent_v2)(CUcontext context);
    CUresult (*cuCtxPopCurrent_v2)(CUcontext* context);
    CUresult (*cuCtxGetCurrent)(CUcontext* context);
    CUresult (*cuCtxSynchronize)();

    CUresult (*cuMemAlloc_v2)(CUdeviceptr* address, size_t bytes);
    CUresult (*cuMemAllocPitch_v2)(CUdeviceptr* address, size_t* pitch, size_t widthInBytes, size_t height,
                                   unsigned elementSizeBytes);
    CUresult (*cuMemFree_v2)(CUdeviceptr address);
    CUresult (*cuMemGetInfo_v2)(size_t* freeBytes, size_t* totalBytes);
    CUresult (*cuMemHostAlloc)(void** host, size_t bytes, unsigned flags);
    CUresult (*cuMemFreeHost)(void* host);
    CUresult (*cuMemHostRegister_v2)(void* host, size_t bytes, unsigned flags);
    CUresult (*cuMemHostUnregister)(void* host);
    CUresult (*cuMemHostGetDevicePointer_v2)(CUdeviceptr* address, void* host, unsigned flags);
    CUresult (*cuArrayCreate_v2)(CUarray* array, const CudaArrayDescriptor* descriptor);
    CUresult (*cuArrayDestroy)(CUarray array);

    CUresult (*cuMemcpyHtoD_v2)(CUdeviceptr destination, const void* source, size_t bytes);
    CUresult (*cuMemcpyDtoH_v2)(void* destination, CUdeviceptr source, size_t bytes);
    CUresult (*cuMemcpyDtoD_v2)(CUdeviceptr destination, CUdeviceptr source, size_t bytes);
    CUresult (*cuMemcpyHtoA_v2)(CUarray destination, size_t destinationOffset, const void* source, size_t bytes);
    CUresult (*cuMemcpy2D_v2)(const CudaMemcpy2D* copy);
    CUresult (*cuMemsetD8_v2)(CUdeviceptr destination, unsigned char value, size_t bytes);
    CUresult (*cuMemsetD2D8_v2)(CUdeviceptr destination, size_t pitch, unsigned char value, size_t widthInBytes,
                                size_t height);

    CUresult (*cuModuleLoadData)(CUmodule* module, const void* image);
    CUresult (*cuModuleUnload)(CUmodule module);
    CUresult (*cuModuleGetGlobal_v2)(CUdeviceptr* address, size_t* bytes, CUmodule module, const char* name);
    CUresult (*cuModuleGetFunction)(CUfunction* function, CUmodule module, const char* name);
    CUresult (*cuModuleGetTexRef)(CUtexref* texture, CUmodule module, const char* name);

    CUresult (*cuFuncSetCacheConfig)(CUfunction function, int config);
    CUresult (*cuFuncGetAttribute)(int* value, int attribute, CUfunction function);
    CUresult (*cuLaunchKernel)(CUfunction function, unsigned gridX, unsigned gridY, unsigned gridZ,
                               unsigned blockX, unsigned blockY, unsigned blockZ, unsigned sharedBytes,
                               CUstream stream, void** parameters, void** extra);

    CUresult (*cuTexRefSetFormat)(CUtexref texture, int format, int channels);
    CUresult (*cuTexRefSetAddressMode)(CUtexref texture, int dimension, int mode);
    CUresult (*cuTexRefSetFilterMode)(CUtexref texture, int mode);
    CUresult (*cuTexRefSetFlags)(CUtexref texture, unsigned flags);
    CUresult (*cuTexRefSetAddress_v2)(size_t* byteOffset, CUtexref texture, CUdeviceptr address, size_t bytes);
    CUresult (*cuTexRefSetAddress2D_v3)(CUtexref texture, const CudaArrayDescriptor* descriptor,
                                        CUdeviceptr address, size_t pitch);
    CUresult (*cuTexRefSetArray)(CUtexref texture, CUarray array, unsigned flags);

    CUresult (*cuGetErrorString)(CUresult result, const char** text);
};

// The driver's table; valid for the whole run of the program.
const CudaDriverTable& cudaDriver();
