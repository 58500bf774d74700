// Data texture slots and image entries per texture context: release, bind and the switch of the bound context.
#include "devices/CudaTextureContexts.h"

#include <algorithm>
#include <cstring>

#include "foundation/Log.h"
#include "render/devicedata/DataTextureTable.h"
#include "TextureContextCodes.h"

namespace Veltra {
namespace {

using texturecodes::isPlainMemorySlot;
using texturecodes::namesReference;
// The unused marker is ruled out by name, so a context without the image does not count as a
// pointer-table user even where the marker's value lies above the base.
bool usesPointerTable(uint16_t code) { return code >= imagePointerTableBase && code != imageContextUnused; }

}  // namespace

// Entry i is the index in dataTextureTypes() from which slot i takes its type, so slots can be
// numbered independently of the order of the type table.
std::array<uint32_t, dataTextureCount> dataTextureSlotOrder() {
    std::array<uint32_t, dataTextureCount> order{};
    for (uint32_t slot = 0; slot < dataTextureCount; ++slot) order[slot] = devicedata::dataTextureBuildOrder(slot);
    return order;
}

CudaTextureContexts::CudaTextureContexts(CudaDevice& owner, const std::array<uint32_t, 4>& imageReferenceCounts)
    : device(owner) {
    const auto types = dataTextureTypes();
    const auto order = dataTextureSlotOrder();
    for (uint32_t slot = 0; slot < dataTextureCount; ++slot) {
        DataTextureSlot& s = slots[slot];
        s.texture.type = types[order[slot]];
        // The slot number alone decides the storage class: slot 30 gets plain or pitched memory,
        // filter 0 and unnormalized coordinates, slot 31 a CUDA array, filter 1 and normalized
        // coordinates. bindDataTexture branches on arrayBacked, so moving this border also changes
        // which storage member has to be filled.
        s.arrayBacked = slot >= 31;
        s.sharedAcrossContexts = slot == 0;
        s.filterMode = s.arrayBacked ? 1 : 0;
        s.normalizedCoordinates = s.arrayBacked;
    }
    for (uint32_t kind = 0; kind < 4; ++kind) {
        for (const TextureTypeInfo& type : *imageTextureTypes(kind)) {
            // The cap is tested before the push, so a count of 0 leaves the list empty, and a type
            // table shorter than the count just yields fewer references. A reference's position in
            // this list is the number contextCode later uses for it.
            if (imageReferences_[kind].size() >= imageReferenceCounts[kind]) break;
            KernelTexture texture;
            texture.type = type;
            imageReferences_[kind].push_back(texture);
        }
    }
}

CudaTextureContexts::~CudaTextureContexts() {
    // The half-float copies are process-wide; the device memory goes with the device's context.
    for (auto& [key, entry] : images_)
        if (entry.halfCopy) releaseHalfImage(key);
}

bool CudaTextureContexts::findReferences() {
    bool found = true;
    // The lookup stands left of &&, so one failure does not leave the later references without a
    // lookup.
    for (DataTextureSlot& slot : slots) found = device.findTexture(slot.texture) && found;
    for (auto& list : imageReferences_)
        for (KernelTexture& texture : list) found = device.findTexture(texture) && found;
    return found;
}

bool CudaTextureContexts::releaseDataTexture(int32_t context, uint32_t slotIndex) {
    DataTextureSlot& slot = slots[slotIndex];
    // For the shared slot any context releases the one copy: a call with context 3 works on
    // storage[0].
    const int32_t c = slot.sharedAcrossContexts ? 0 : context;
    bool result = true;
    // Unbinding comes before the frees below, so the reference does not go on recording freed
    // memory. The -1 lets a later context switch bind the slot afresh.
    if (slot.boundContext == c) {
        result = device.unbindTexture(slot.texture, false);
        slot.boundContext = -1;
    }
    DataTextureStorage& storage = slot.storage[c];
    if (storage.array1D.handle) device.freeArray1D(storage.array1D);
    if (storage.array2D.handle) device.freeArray2D(storage.array2D);
    // Where pinned host memory backs the slot, storage.memory must be emptied before the test
    // further down, or the slot would go through freeMemory as well. This happens even if freeing
    // the pinned memory failed.
    if (storage.mapped.address) {
        if (!device.freePinnedMemory(storage.mapped)) result = false;
        storage.memory = {};
        storage.table.reset();
    }
    if (storage.memory.address) device.freeMemory(storage.memory);
    if (storage.pitched.address) device.freePitchedMemory(storage.pitched);
    return result;
}

bool CudaTextureContexts::releaseAllDataTextures(int32_t context) {
    bool result = true;
    for (uint32_t slot = 0; slot < dataTextureCount; ++slot) result = releaseDataTexture(context, slot) && result;
    return result;
}

// Missing storage is no error: the call returns true and leaves the reference and boundContext as
// they were. The context is used as given, without the mapping to 0 that releaseDataTexture does
// for the shared slot.
bool CudaTextureContexts::bindDataTexture(int32_t context, uint32_t slotIndex) {
    DataTextureSlot& slot = slots[slotIndex];
    DataTextureStorage& storage = slot.storage[context];
    const int mode = static_cast<int>(slot.addressMode);
    const int filter = static_cast<int>(slot.filterMode);
    switch (slot.texture.type.dimensions) {
    case 2:
        if (!slot.arrayBacked) {
            if (!storage.pitched.address) return true;
            slot.boundContext = context;
            return device.bindTexture2D(slot.texture, storage.pitched, mode, mode, slot.normalizedCoordinates, filter);
        }
        if (!storage.array2D.handle) return true;
        slot.boundContext = context;
        return device.bindTextureArray2D(slot.texture, storage.array2D, mode, mode, slot.normalizedCoordinates,
                                         filter);
    case 1:
        if (slot.arrayBacked) {
            if (!storage.array1D.handle) return true;
            slot.boundContext = context;
            return device.bindTextureArray1D(slot.texture, storage.array1D, mode, slot.normalizedCoordinates, filter);
        }
        if (!storage.memory.address) return true;
        slot.boundContext = context;
        // Plain memory is bound with an address mode alone; the slot's filter and coordinate
        // settings have no effect on this path.
        return device.bindTexture(slot.texture, storage.memory, mode);
    default:
        logError("device %u: invalid dimensionality of data texture", device.index);
        return false;
    }
}

bool CudaTextureContexts::switchTextureContext(int32_t context) {
    if (context == boundContext) return true;
    boundContext = context;
    bool result = true;
    for (uint32_t slot = 0; slot < dataTextureCount; ++slot) {
        if (textureMode == 2 && isPlainMemorySlot(slot)) continue;
        if (slots[slot].boundContext == context || slots[slot].sharedAcrossContexts) continue;
        result = bindDataTexture(context, slot) && result;
    }
    // Unlike the slots, image entries do not record which context is bound. Reference 5 may serve
    // one image in context 0 and another in context 1, so the entries are all visited again on a
    // switch.
    for (auto& [key, entry] : images_) result = bindImageTexture(context, entry) && result;
    return result;
}

// Below compute model 30 a fixed limit per kind applies. With 100 references of kind 0, model 20
// gives 64 and model 30 gives 100; with 10 references both give 10. An unknown kind gives 0.
uint32_t CudaTextureContexts::usableImageReferences(uint32_t kind) const {
    if (kind >= imageReferences_.size()) return 0;
    static constexpr uint32_t olderModelLimits[4] = {64, 32, 4, 4};
    const auto available = static_cast<uint32_t>(imageReferences_[kind].size());
    return device.computeModel >= 30 ? available : std::min(available, olderModelLimits[kind]);
}

ImageEntry& CudaTextureContexts::imageEntry(const RefPtr<PixelBytes>& pixels, uint32_t kind) {
    // The key is a raw address; the entry's RefPtr keeps the pixels alive, so that address cannot
    // pass to another image while the entry exists. Kind and half copy are settled by the first
    // call, and a later call with another kind gets the entry unchanged.
    auto [it, made] = images_.try_emplace(pixels.get());
    if (made) {
        it->second.pixels = pixels;
        it->second.kind = kind;
        if (kind == 2 || kind == 3) it->second.halfCopy = acquireHalfImage(pixels);
    }
    return it->second;
}

bool CudaTextureContexts::bindImageTexture(int32_t context, ImageEntry& entry) {
    const uint16_t code = entry.contextCode[context];
    if (!namesReference(code)) return true;
    KernelTexture& reference = imageReferences_[entry.kind][code];
    if (!entry.array2D.handle) {
        logError("An image bound to a texture must have an 2D array allocated.");
        // The reference must not keep an array this entry no longer has.
        device.unbindTexture(reference, false);
        return false;
    }
    // The reference may still record another context's image. Passing false drops that record
    // without freeing the array, which belongs to its image entry.
    if (reference.isBound() && !device.unbindTexture(reference, false)) return false;
    // A repeated axis passes 0, the driver's wrap mode, and any other axis 1, its clamp mode.
    // Wrapping works in CUDA only with normalized coordinates, hence the fixed true in the bind
    // call.
    const int modeX = entry.repeatX ? 0 : 1, modeY = entry.repeatY ? 0 : 1;
    return device.bindTextureArray2D(reference, entry.array2D, modeX, modeY, true, 1);
}

// Gives up one context's use of the image, then frees whatever storage no context needs any more.
// A context of -1 skips the first part and just frees unneeded storage.
bool CudaTextureContexts::releaseImageTexture(int32_t context, ImageEntry& entry) {
    bool result = true;
    if (context != -1) {
        const uint16_t code = entry.contextCode[context];
        if (namesReference(code)) {
            KernelTexture& reference = imageReferences_[entry.kind][code];
            if (static_cast<bool>(reference.array2D.handle) == static_cast<bool>(entry.array2D.handle))
                result = device.unbindTexture(reference, false);
        }
        // The code must be cleared before the scan below, or this context would itself keep the
        // storage alive.
        entry.contextCode[context] = imageContextUnused;
    }
    bool keepLinear = false, keepOutOfCore = false;
    bool arrayNamed = false;
    for (uint32_t c = 0; c < textureContextCount; ++c) {
        const uint16_t code = entry.contextCode[c];
        // Each kind of storage has its own users. If context 0 uses the pointer table with linear
        // memory and context 1 a reference, releasing context 0 frees the linear memory and keeps
        // the array for context 1.
        if (usesPointerTable(code)) (entry.outOfCore[c] ? keepOutOfCore : keepLinear) = true;
        if (namesReference(code)) arrayNamed = true;
    }
    if (!keepLinear && entry.linear.address) result = device.freeMemory(entry.linear) && result;
    if (!arrayNamed && entry.array2D.handle) result = device.freeArray2D(entry.array2D) && result;
    if (!keepOutOfCore && entry.outOfCoreData.isSet())
        result = device.freeOutOfCoreMemory(entry.outOfCoreData) && result;
    return result;
}

bool CudaTextureContexts::releaseImageEntry(ImageEntry& entry) {
    bool result = true;
    for (uint32_t c = 0; c < textureContextCount; ++c)
        if (entry.contextCode[c] != imageContextUnused)
            result = releaseImageTexture(static_cast<int32_t>(c), entry) && result;
    return result;
}

// Drops the host-side record without freeing device memory, so the entry has to be released first.
// The key is copied out because the erase destroys the entry; the caller's reference is dangling
// afterwards.
void CudaTextureContexts::removeImageEntry(ImageEntry& entry) {
    const PixelBytes* key = entry.pixels.get();
    if (entry.halfCopy) releaseHalfImage(key);
    images_.erase(key);
}

bool CudaTextureContexts::releaseAllImages(int32_t context) {
    bool result = true;
    for (auto& [key, entry] : images_) result = releaseImageTexture(context, entry) && result;
    for (auto it = images_.begin(); it != images_.end();) {
        ImageEntry& entry = it->second;
        // The iterator moves on before the entry can be erased, since erasing would invalidate it.
        ++it;
        // An image that another context still uses has kept some storage and stays in the map.
        if (!entry.linear.address && !entry.array2D.handle && entry.outOfCoreData.isEmpty()) removeImageEntry(entry);
    }
    result = releaseDataTexture(context, imagePointerTableSlot) && result;
    if (context == 0 && memoryUsage) {
        memoryUsage->ldrRgbTextureCount = 0;
        memoryUsage->hdrRgbTextureCount = 0;
        memoryUsage->ldrGreyTextureCount = 0;
        memoryUsage->hdrGreyTextureCount = 0;
    }
    return result;
}

void CudaTextureContexts::releaseEverything() {
    // Here entries are released for all contexts and then removed whatever the results were. Of
    // the data textures, just the pointer-table slot is released; the others need
    // releaseAllDataTextures.
    for (auto& [key, entry] : images_) releaseImageEntry(entry);
    while (!images_.empty()) removeImageEntry(images_.begin()->second);
    for (int32_t c = 0; c < static_cast<int32_t>(textureContextCount); ++c)
        releaseDataTexture(c, imagePointerTableSlot);
}

}  // namespace Veltra
