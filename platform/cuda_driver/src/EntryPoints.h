// The driver's entry points before the table adds the call log and fault injection; one function per entry of
// the table, with its signature.
#pragma once

#include "cuda_driver/DriverApi.h"

namespace cpudriver::entry {

// Declares the implementations that DriverTable.cpp binds into the table as template arguments of
// Wrapped, which takes over each one's type, so a signature here has to agree with its table slot.
// Results come back through pointer arguments, and the CUresult tells success or failure. A direct
// call does the same work but bypasses injected failures and the call log.
CUresult init(unsigned flags);
CUresult driverGetVersion(int* version);
CUresult deviceGetCount(int* count);
CUresult deviceGet(CUdevice* device, int ordinal);
CUresult deviceGetName(char* name, int length, CUdevice device);
CUresult deviceComputeCapability(int* major, int* minor, CUdevice device);
CUresult deviceGetAttribute(int* value, int attribute, CUdevice device);
CUresult deviceTotalMem(size_t* bytes, CUdevice device);

CUresult ctxCreate(CUcontext* context, unsigned flags, CUdevice device);
CUresult ctxDestroy(CUcontext context);
// The stack belongs to the calling thread, so a context pushed here does not become current on
// other threads.
CUresult ctxPushCurrent(CUcontext context);
CUresult ctxPopCurrent(CUcontext* context);
CUresult ctxGetCurrent(CUcontext* context);
CUresult ctxSynchronize();

// Device addresses are host addresses: a kernel's resolve turns one into a pointer by a plain
// cast.
CUresult memAlloc(CUdeviceptr* address, size_t bytes);
CUresult memAllocPitch(CUdeviceptr* address, size_t* pitch, size_t widthInBytes, size_t height, unsigned elementSize);
CUresult memFree(CUdeviceptr address);
CUresult memGetInfo(size_t* freeBytes, size_t* totalBytes);
CUresult memHostAlloc(void** host, size_t bytes, unsigned flags);
CUresult memFreeHost(void* host);
CUresult memHostRegister(void* host, size_t bytes, unsigned flags);
CUresult memHostUnregister(void* host);
CUresult memHostGetDevicePointer(CUdeviceptr* address, void* host, unsigned flags);
CUresult arrayCreate(CUarray* array, const CudaArrayDescriptor* descriptor);
CUresult arrayDestroy(CUarray array);

CUresult memcpyHtoD(CUdeviceptr destination, const void* source, size_t bytes);
CUresult memcpyDtoH(void* destination, CUdeviceptr source, size_t bytes);
CUresult memcpyDtoD(CUdeviceptr destination, CUdeviceptr source, size_t bytes);
CUresult memcpyHtoA(CUarray destination, size_t destinationOffset, const void* source, size_t bytes);
CUresult memcpy2D(const CudaMemcpy2D* copy);
CUresult memsetD8(CUdeviceptr destination, unsigned char value, size_t bytes);
CUresult memsetD2D8(CUdeviceptr destination, size_t pitch, unsigned char value, size_t widthInBytes, size_t height);

CUresult moduleLoadData(CUmodule* module, const void* image);
CUresult moduleUnload(CUmodule module);
CUresult moduleGetGlobal(CUdeviceptr* address, size_t* bytes, CUmodule module, const char* name);
// The function handle holds the module's id and the kernel's index, so launchKernel rejects it
// once the module is gone.
CUresult moduleGetFunction(CUfunction* function, CUmodule module, const char* name);
CUresult moduleGetTexRef(CUtexref* texture, CUmodule module, const char* name);
CUresult funcSetCacheConfig(CUfunction function, int config);
CUresult funcGetAttribute(int* value, int attribute, CUfunction function);
// Returns after the grid has run or been stopped. A body that faults still yields success here; it
// marks the context, and later launches in it return launchFailed. stream and extra must be null.
CUresult launchKernel(CUfunction function, unsigned gridX, unsigned gridY, unsigned gridZ, unsigned blockX,
                      unsigned blockY, unsigned blockZ, unsigned sharedBytes, CUstream stream, void** parameters,
                      void** extra);

CUresult texRefSetFormat(CUtexref texture, int format, int channels);
CUresult texRefSetAddressMode(CUtexref texture, int dimension, int mode);
CUresult texRefSetFilterMode(CUtexref texture, int mode);
CUresult texRefSetFlags(CUtexref texture, unsigned flags);
CUresult texRefSetAddress(size_t* byteOffset, CUtexref texture, CUdeviceptr address, size_t bytes);
// A launch sees the binding only if (height - 1) * pitch + width * texel size still lies in the
// range: 3 rows with pitch 256 and 10 texels of 4 bytes need 552 bytes.
CUresult texRefSetAddress2D(CUtexref texture, const CudaArrayDescriptor* descriptor, CUdeviceptr address,
                            size_t pitch);
CUresult texRefSetArray(CUtexref texture, CUarray array, unsigned flags);

CUresult getErrorString(CUresult result, const char** text);

}  // namespace cpudriver::entry
