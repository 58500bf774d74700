// One GPU as the device layer drives it, over the driver's function table: identity and limits, its context
// and loaded module, memory, copies, uploads, texture bindings, globals and kernel launches. No operation
// throws: every driver result goes through checkCudaResult, which logs it and keeps the device's first error
// text until clearErrorMessage(). Operations other than the free functions and the shared pinned
// registration expect the device's context to be current on the calling thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cuda_driver/DriverApi.h"
#include "devices/CudaRecords.h"
#include "devices/OutOfCorePool.h"
#include "foundation/VectorTypes.h"

namespace Veltra {

class CudaDevice;

// Calls cuInit and checks the driver version (at least getMinimumCudaDriverVersion()).
bool initCudaDriver();
// The driver version as 100 x major + minor (9020 gives 920); 0 when the query fails.
uint32_t getCudaDriverVersion();
uint32_t getMinimumCudaDriverVersion();
// Handles of every device, ascending.
std::vector<int32_t> getCudaDeviceIds();
// Logs a failed result ("CUDA error %d on device %d: <text>", then "  -> message(detail)") and keeps the first
// error text of the device; true exactly when the result is success.
bool checkCudaResult(CudaDevice* device, CUresult result, const char* message = nullptr, const char* detail = nullptr);

class CudaDevice {
public:
    CudaDevice(int32_t handle, uint32_t index);
    ~CudaDevice();
    CudaDevice(const CudaDevice&) = delete;
    CudaDevice& operator=(const CudaDevice&) = delete;

    // Identity and limits, read at construction.
    uint32_t index = 0;
    int32_t handle = 0;
    std::string name;
    int32_t computeMajor = 0;
    int32_t computeMinor = 0;
    int32_t computeModel = 0;
    int32_t coresPerMultiprocessor = 0;
    int32_t multiprocessorCount = 0;
    int32_t coreCount = 0;
    int32_t clockRate = 0;
    int32_t memoryClockRate = 0;
    int32_t memoryBusWidth = 0;
    uint64_t totalMemory = 0;
    int32_t totalConstantMemory = 0;
    int32_t sharedMemoryPerBlock = 0;
    int32_t l2CacheSize = 0;
    int32_t registersPerBlock = 0;
    int32_t maxBlockDimX = 0, maxBlockDimY = 0, maxBlockDimZ = 0;
    int32_t maxGridDimX = 0, maxGridDimY = 0, maxGridDimZ = 0;
    uint64_t maxLinearTexture1DWidth = 0;
    int32_t warpSize = 0;
    int32_t maxThreadsPerBlock = 0;
    bool integrated = false;
    bool kernelTimeout = false;
    int32_t pciBusId = 0;
    int32_t pciDeviceId = 0;
    // Set by every allocation and free; read and cleared by the memory statistics.
    bool memoryChanged = false;
    // Result of the last driver call this thread made through a device: each thread keeps its own, so that a
    // thread releasing memory beside another thread's launch cannot change what the launch's caller reads.
    static thread_local CUresult lastResult;
    CUcontext context = nullptr;
    CUmodule module = nullptr;
    uint64_t availableMemory = 0;

    static int32_t coresPerMultiprocessorOf(int32_t major, int32_t minor);

    std::string errorMessage() const { return errorText_; }
    void clearErrorMessage() { errorText_.clear(); }

    bool bindToCurrentThread();
    bool unbindFromCurrentThread();
    bool isContextCurrent();
    bool pushContext();
    bool popContext();
    bool pushPinnedMemoryContext();
    bool popPinnedMemoryContext();
    bool loadModule(const void* image);
    bool unloadModule();
    bool synchronize();

    // Memory.
    void refreshMemoryInfo(bool changed);
    DeviceMemory allocateMemory(uint64_t size);
    PitchedMemory allocatePitchedMemory(uint32_t elementSize, uint32_t width, uint32_t height);
    PinnedMemory allocatePinnedMemory(uint64_t size);
    PinnedMemory pinHostMemory(void* host, uint64_t size, bool shared);
    // An integrated device's view of host bytes that stay unchanged while it is kept (registered, device-mapped):
    // the device reads them in place. Empty, without an error, when the device is not integrated or the driver
    // refuses the range (one it already tracks, say); the caller then copies the bytes instead.
    PinnedMemory mapUnchangingHostMemory(const void* host, uint64_t size);
    bool lockHostMemory(void* host, uint64_t size);
    bool unpinHostMemory(void* host);
    DeviceArray1D allocateArray1D(uint32_t width, uint32_t format, uint32_t channels);
    DeviceArray2D allocateArray2D(uint32_t width, uint32_t height, uint32_t format, uint32_t channels);
    OutOfCoreRef allocateOutOfCoreMemory(const RefPtr<OutOfCoreImageData>& image);
    bool freeOutOfCoreMemory(OutOfCoreRef& reference);
    bool freeMemory(DeviceMemory& memory);
    bool freePitchedMemory(PitchedMemory& memory);
    bool freeArray1D(DeviceArray1D& array);
    bool freeArray2D(DeviceArray2D& array);
    bool freePinnedMemory(PinnedMemory& pinned);
    bool registerSharedPinnedMemory(void* host, uint64_t size);
    bool unregisterSharedPinnedMemory(void* host);

    // Copies and clears.
    bool copyMemory(void* host, const DeviceMemory& memory, bool toDevice, uint64_t offset = 0, uint64_t length = 0);
    bool copyPitched(void* host, uint64_t hostPitch, const DeviceMemory& memory, uint64_t devicePitch,
                     bool toDevice, uint64_t widthBytes, uint64_t height);
    bool copy2D(void* host, uint64_t hostPitch, const PitchedMemory& pitched, bool toDevice, uint32_t x, uint32_t y,
                uint32_t width, uint32_t height);
    bool copyToArray1D(const void* host, const DeviceArray1D& array);
    bool copyToArray2D(const void* host, uint64_t hostPitch, const DeviceArray2D& array, uint32_t x, uint32_t y,
                       uint32_t width, uint32_t height);
    bool clearMemory(const DeviceMemory& memory);
    void clearPitchedMemory(const PitchedMemory& pitched);
    bool clearRegion2D(const PitchedMemory& pitched, Vec2<uint32_t> from, Vec2<uint32_t> to);
    void clearPinnedMemory(const PinnedMemory& pinned);

    // Uploads that size their target to the data; null data only allocates, size 0 frees.
    bool uploadLinear(DeviceMemory& memory, const void* data, uint64_t size);
    bool uploadLinearAs2D(PitchedMemory& pitched, const void* data, uint32_t texelSize, uint64_t size);
    bool uploadArray1D(DeviceArray1D& array, const void* data, uint32_t format, uint32_t channels, uint64_t size);
    bool uploadArray2D(DeviceArray2D& array, const void* data, uint64_t hostPitch, uint32_t format, uint32_t channels,
                       uint32_t width, uint32_t height);
    bool uploadLinearAsArray2D(DeviceArray2D& array, const void* data, uint32_t format, uint32_t channels,
                               uint64_t size);

    // Textures, globals and kernels of the loaded module.
    bool findTexture(KernelTexture& texture);
    void resetTexture(KernelTexture& texture);
    bool bindTexture(KernelTexture& texture, const DeviceMemory& memory, int addressMode);
    bool bindTexture2D(KernelTexture& texture, const PitchedMemory& pitched, int addressModeX, int addressModeY,
                       bool normalizedCoordinates, int filterMode);
    bool bindTextureArray1D(KernelTexture& texture, const DeviceArray1D& array, int addressMode,
                            bool normalizedCoordinates, int filterMode);
    bool bindTextureArray2D(KernelTexture& texture, const DeviceArray2D& array, int addressModeX, int addressModeY,
                            bool normalizedCoordinates, int filterMode);
    bool unbindTexture(KernelTexture& texture, bool freeMemory);
    bool findGlobal(ModuleGlobal& global);
    void resetGlobal(ModuleGlobal& global);
    bool loadGlobal(const ModuleGlobal& global, const void* data, uint64_t size);
    bool copyToGlobal(const ModuleGlobal& global, const DeviceMemory& memory);
    bool findKernel(KernelFunction& kernel);
    int32_t kernelAttribute(const KernelFunction& kernel, int attribute);
    void resetKernel(KernelFunction& kernel);
    bool launchKernel(const KernelFunction& kernel, uint32_t gridX, uint32_t blockX, uint32_t sharedBytes,
                      void** parameters, bool wait);
    bool launchKernel2D(const KernelFunction& kernel, uint32_t gridX, uint32_t gridY, uint32_t blockX,
                        uint32_t blockY, uint32_t sharedBytes, void** parameters, bool wait);

    // Destroys the shared pinned-memory context and empties its registration table.
    static void destroyPinnedMemoryContext();

private:
    friend bool checkCudaResult(CudaDevice*, CUresult, const char*, const char*);
    // Stores the result as lastResult and checks it.
    bool check(CUresult result, const char* message, const char* detail = nullptr);
    int32_t attribute(int attribute);
    bool requireModule();
    bool textureDriverStepsFailed(KernelTexture& texture);

    std::string errorText_;
};

}  // namespace Veltra
