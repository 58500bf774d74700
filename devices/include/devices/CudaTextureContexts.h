// The two texture contexts of a CUDA render device: context 0 holds the scene being rendered, context 1 the
// scene of a material or texture preview. Each of the 34 data texture slots and every image entry keeps its
// storage per context; one context at a time is bound to the module's texture references. Touched only by the
// device's render thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "devices/CudaDevice.h"
#include "devices/CudaRecords.h"
#include "devices/DataTextureTypes.h"
#include "devices/HalfImageCache.h"
#include "devices/OutOfCorePool.h"
#include "foundation/RefCounter.h"
#include "render/device/DeviceMemoryUsage.h"

namespace Veltra {

inline constexpr uint32_t textureContextCount = 2;
inline constexpr uint16_t imageContextUnused = 0xFFFE;
inline constexpr uint16_t imagePointerTableBase = 4096;  // codes from here name entries of the image table
inline constexpr uint32_t imagePointerTableSlot = 28;

// The slot order of the data textures, as indices into dataTextureTypes().
std::array<uint32_t, dataTextureCount> dataTextureSlotOrder();

struct DataTextureStorage {
    // A linear slot's bytes: device memory, or on an integrated device the host table itself, mapped (then
    // memory.address is the mapping's and table holds the table, so it neither goes nor changes meanwhile).
    DeviceMemory memory;
    PinnedMemory mapped;
    RefPtr<const RefCounter> table;
    PitchedMemory pitched;
    DeviceArray1D array1D;
    DeviceArray2D array2D;
};

struct DataTextureSlot {
    KernelTexture texture;
    std::array<DataTextureStorage, textureContextCount> storage;
    bool arrayBacked = false;
    bool sharedAcrossContexts = false;
    uint32_t addressMode = 1;
    uint32_t filterMode = 0;
    bool normalizedCoordinates = false;
    int32_t boundContext = -1;
};

struct ImageEntry {
    RefPtr<PixelBytes> pixels;
    std::array<uint16_t, textureContextCount> contextCode{imageContextUnused, imageContextUnused};
    uint32_t kind = 0;
    uint32_t width = 0, height = 0;
    bool repeatX = false, repeatY = false;
    std::array<bool, textureContextCount> outOfCore{false, false};
    DeviceMemory linear;
    DeviceArray2D array2D;
    OutOfCoreRef outOfCoreData;
    RefPtr<PixelBytes> halfCopy;
};

class CudaTextureContexts {
public:
    // imageReferenceCounts limits the reference list of each image kind (a device below compute model 3.0 has
    // fewer references); by default every reference of imageTextureTypes() is used.
    explicit CudaTextureContexts(CudaDevice& device, const std::array<uint32_t, 4>& imageReferenceCounts = {
                                                         UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX});
    ~CudaTextureContexts();
    CudaTextureContexts(const CudaTextureContexts&) = delete;
    CudaTextureContexts& operator=(const CudaTextureContexts&) = delete;

    // Looks up the slots' and the image references in the loaded module; false when any is missing.
    bool findReferences();

    bool releaseDataTexture(int32_t context, uint32_t slot);
    bool releaseAllDataTextures(int32_t context);
    bool bindDataTexture(int32_t context, uint32_t slot);
    bool switchTextureContext(int32_t context);

    // The entry of the pixels, made with both contexts unused; an HDR kind (2, 3) takes a half-float copy.
    ImageEntry& imageEntry(const RefPtr<PixelBytes>& pixels, uint32_t kind);
    bool releaseImageTexture(int32_t context, ImageEntry& entry);
    bool releaseImageEntry(ImageEntry& entry);
    void removeImageEntry(ImageEntry& entry);
    bool releaseAllImages(int32_t context);
    bool bindImageTexture(int32_t context, ImageEntry& entry);
    // Releases every image in both contexts, gives back every half-float copy and releases the image table.
    void releaseEverything();

    KernelTexture& imageReference(uint32_t kind, uint16_t code) { return imageReferences_[kind][code]; }
    // The texture references of an image kind the device may use: all of them from compute model 30 on, else
    // 64, 32, 4 and 4.
    uint32_t usableImageReferences(uint32_t kind) const;
    uint32_t imageReferenceCount(uint32_t kind) const { return static_cast<uint32_t>(imageReferences_[kind].size()); }
    std::map<const PixelBytes*, ImageEntry>& images() { return images_; }
    const std::map<const PixelBytes*, ImageEntry>& images() const { return images_; }

    CudaDevice& device;
    std::array<DataTextureSlot, dataTextureCount> slots;
    int32_t boundContext = 0;
    uint32_t textureMode = 2;
    // The device's memory statistics, whose texture counts releasing every image of context 0 resets.
    DeviceMemoryUsage* memoryUsage = nullptr;

private:
    std::array<std::vector<KernelTexture>, 4> imageReferences_;
    std::map<const PixelBytes*, ImageEntry> images_;
};

}  // namespace Veltra
