// Scene data uploads of a CUDA render device: the spectral colour tables, the camera with autofocus, the data
// textures, the image textures with their placement in device or out-of-core host memory, the geometry,
// environment and film blocks, the registered host memory and the switch between the two texture contexts.
#include <algorithm>
#include <cstring>
#include <set>

#include "devices/CudaRenderOperations.h"
#include "devices/OutOfCoreSettings.h"
#include "foundation/ImageType.h"
#include "foundation/Log.h"
#include "render/device/RenderDevice.h"
#include "render/integration/RenderFilmData.h"
#include "TextureContextCodes.h"

namespace Veltra {
namespace {

constexpr uint64_t colorTableBytes = 680;
constexpr uint64_t basisSpectrumBytes = 128;
// Byte offset in the camera block at which uploadCamera writes the picked focus distance.
constexpr uint32_t cameraFocalDepthOffset = 476;
constexpr uint32_t environmentCdfSlot = 30;
// Marks an image that is listed but not yet placed. It lives only inside uploadImages, which turns
// any that remain into imageContextUnused before it returns.
constexpr uint16_t imageAwaitingPlacement = 0xFFFD;
// CUDA's own code for an exhausted device memory, which placeOnDevice tells apart from other
// failures because it allows another attempt or another place.
constexpr CUresult outOfMemoryResult = 2;

using texturecodes::isPlainMemorySlot;
using texturecodes::namesReference;

// Together with the half-float rule this gives texels of 1 byte for LDR mono, 4 for LDR RGBA, 2
// for HDR mono and 8 for HDR RGBA.
uint32_t imageChannels(uint32_t kind) { return kind == LDR_MONO || kind == HDR_MONO ? 1 : 4; }
bool isHdrKind(uint32_t kind) { return kind == HDR_RGBA || kind == HDR_MONO; }
// Bytes of one pixel on the device: HDR pixels are stored as half floats.
uint32_t deviceTexelSize(uint32_t kind) { return imageChannels(kind) * (isHdrKind(kind) ? 2 : 1); }

// An image lives in linear memory, in a 2D array or in out-of-core host memory. An entry with none
// of these is removed by uploadImages and gets no code in buildImageTable.
bool holdsMemory(const ImageEntry& entry) {
    return entry.linear.address || entry.array2D.handle || entry.outOfCoreData.isSet();
}

// Pixels of an image entry as the out-of-core pool registers them.
class PixelOutOfCoreData : public OutOfCoreImageData {
public:
    explicit PixelOutOfCoreData(RefPtr<PixelBytes> pixels) : pixels_(std::move(pixels)) {}
    const void* hostAddress() const override { return pixels_->data(); }
    uint64_t byteSize() const override { return pixels_->size(); }

private:
    // This reference keeps the host bytes alive for as long as the pool holds the object, since
    // the device reads them in place.
    RefPtr<PixelBytes> pixels_;
};

// Maps a table into a linear slot in place of its memory: no copy, no second block of its size. False (the slot
// untouched) when the device does not map it.
bool mapInPlace(CudaDevice& device, DataTextureStorage& storage, const void* data, uint64_t size,
                const RefPtr<const RefCounter>& table) {
    // Mapping comes first and the old memory is freed only once it has succeeded; that is what
    // leaves the slot untouched on failure.
    const PinnedMemory mapped = device.mapUnchangingHostMemory(data, size);
    if (!mapped.address) return false;
    device.freeMemory(storage.memory);
    storage.mapped = mapped;
    // The slot's memory is an alias of the mapping, so code that takes the address from it works
    // for mapped and copied tables alike. It is not an allocation, which is why uploadDataTexture
    // releases a mapped slot before it writes to it.
    storage.memory = DeviceMemory{mapped.address, size};
    // The host table must outlive the mapping, so the slot holds a reference to it.
    storage.table = table;
    return true;
}

// Writes as many bytes as T has, so the type of the argument decides the field width: a uint32_t
// fills four bytes and a uint64_t eight. Copying also allows offsets that are not aligned for T.
template <typename T>
void put(uint8_t* block, uint32_t offset, T value) {
    std::memcpy(block + offset, &value, sizeof(T));
}

}  // namespace

// ---- spectral tables ----

bool CudaRenderOperations::uploadColorMatchingTables(const float (*rows)[4]) {
    std::array<DeviceMemory, 3> outputs;
    DeviceMemory source;
    // One flag runs through the whole method: the first failure skips the remaining steps, yet
    // control still reaches the frees at the end.
    bool ok = rows != nullptr;
    for (DeviceMemory& output : outputs) {
        if (!ok) break;
        output = device.allocateMemory(colorTableBytes);
        ok = output.address != 0;
    }
    if (ok) ok = device.uploadLinear(source, rows, uint64_t(RenderDevice::kColorMatchingRows) * 4 * sizeof(float));
    if (!ok) {
        logError("device %u: could not allocate initial color memory", device.index);
    } else {
        ok = kernels.initColorMatchingTables(source, outputs[0], outputs[1], outputs[2]);
        // The kernel fills the three buffers, which are then copied to three consecutive globals
        // starting at GLOBAL_TRANSFER_X; the order of the outputs is therefore the order of the
        // globals.
        for (size_t i = 0; ok && i < outputs.size(); ++i)
            ok = device.copyToGlobal(globals.at(GLOBAL_TRANSFER_X, uint32_t(i)), outputs[i]);
    }
    // The buffers are needed only until the globals hold the values, so they are freed on success
    // and failure alike, including ones that were never allocated.
    device.freeMemory(source);
    for (DeviceMemory& output : outputs) device.freeMemory(output);
    return ok;
}

bool CudaRenderOperations::uploadRgbBasisSpectra(const float (*first)[4], const float (*second)[4]) {
    std::array<DeviceMemory, 7> outputs;
    DeviceMemory sources[2];
    const uint64_t sourceBytes = uint64_t(RenderDevice::kBasisSpectrumRows) * 4 * sizeof(float);
    // Same course as uploadColorMatchingTables, with two source tables and seven outputs. Both
    // sources must be given, otherwise nothing is allocated.
    bool ok = first != nullptr && second != nullptr;
    for (DeviceMemory& output : outputs) {
        if (!ok) break;
        output = device.allocateMemory(basisSpectrumBytes);
        ok = output.address != 0;
    }
    if (ok) ok = device.uploadLinear(sources[0], first, sourceBytes) && device.uploadLinear(sources[1], second, sourceBytes);
    if (!ok) {
        logError("device %u: could not allocate initial color memory.", device.index);
    } else {
        ok = kernels.initRgbBasisSpectra(sources[0], sources[1], outputs);
        // Output i goes to the global at GLOBAL_WHITE plus i, so the seven outputs must keep the
        // order of the globals.
        for (size_t i = 0; ok && i < outputs.size(); ++i)
            ok = device.copyToGlobal(globals.at(GLOBAL_WHITE, uint32_t(i)), outputs[i]);
    }
    for (DeviceMemory& source : sources) device.freeMemory(source);
    for (DeviceMemory& output : outputs) device.freeMemory(output);
    return ok;
}

bool CudaRenderOperations::uploadXyzToRgbMatrix(const float (*rows)[3]) {
    // Packed row by row without gaps: row 1, column 2 lands at index 5.
    float matrix[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) matrix[3 * r + c] = rows[r][c];
    return device.loadGlobal(globals[GLOBAL_XYZ_TO_RGB], matrix, sizeof(matrix));
}

// ---- camera ----

bool CudaRenderOperations::uploadCamera(const uint8_t* block, Vec2<uint32_t> filmSize, bool autofocus) {
    // The camera goes up before the focus pick, so that the pick runs with this camera and not the
    // previous one.
    if (!device.loadGlobal(globals[GLOBAL_CAMERA], block, cameraBlockBytes)) return false;
    if (!autofocus) return true;
    const float depth = pickFocusDistance(filmSize);
    // Written as a negation so that a NaN also ends here. A failed pick (-1) or a pick that hit
    // nothing (0) keeps the camera as uploaded and still counts as success.
    if (!(depth > 0.0f)) return true;
    // The caller's block is read-only, so the distance is patched into a copy and the whole block
    // is uploaded a second time.
    std::array<uint8_t, cameraBlockBytes> focused;
    std::memcpy(focused.data(), block, cameraBlockBytes);
    put(focused.data(), cameraFocalDepthOffset, depth);
    return device.loadGlobal(globals[GLOBAL_CAMERA], focused.data(), cameraBlockBytes);
}

// ---- data textures ----

bool CudaRenderOperations::uploadDataTexture(uint32_t context, uint32_t slotIndex, const void* data, uint64_t size,
                                             const RefPtr<const RefCounter>& table) {
    if (slotIndex >= dataTextureCount || context >= textureContextCount) {
        logError("device %u: data texture %d was not initialized", device.index, int(slotIndex));
        return false;
    }
    // An empty table is not an error: the slot is released, so that data from an earlier upload
    // does not linger.
    if (size == 0) return textures.releaseDataTexture(int32_t(context), slotIndex);
    DataTextureSlot& slot = textures.slots[slotIndex];
    if (!slot.texture.handle) {
        logError("device %u: data texture %d was not initialized", device.index, int(slotIndex));
        return false;
    }
    // A shared slot has a single storage, number 0, whichever context asks for the upload.
    const int32_t c = slot.sharedAcrossContexts ? 0 : int32_t(context);
    DataTextureStorage& storage = slot.storage[c];
    const TextureTypeInfo& type = slot.texture.type;
    bool uploaded = false;
    // A mapped table is never written through: new bytes take the slot's own memory or a new mapping.
    if (storage.mapped.address && !textures.releaseDataTexture(c, slotIndex)) return false;
    // Mapping is tried first and only for a plain one-dimensional table whose owner was passed in.
    // If it fails, the chain goes on and the table is copied by uploadLinear further down.
    if (table && data && type.dimensions == 1 && !slot.arrayBacked && mapInPlace(device, storage, data, size, table))
        uploaded = true;
    else if (type.dimensions == 2 && slot.arrayBacked)
        uploaded = device.uploadLinearAsArray2D(storage.array2D, data, type.format, type.channels, size);
    else if (type.dimensions == 2)
        uploaded = device.uploadLinearAs2D(storage.pitched, data, type.texelSize, size);
    else if (type.dimensions == 1 && slot.arrayBacked)
        uploaded = device.uploadArray1D(storage.array1D, data, type.format, type.channels, size);
    else if (type.dimensions == 1)
        uploaded = device.uploadLinear(storage.memory, data, size);
    else {
        logError("device %u: invalid dimensionality of data texture %d of context %d", device.index, int(slotIndex), c);
        return false;
    }
    // A failed upload empties the slot, so no old or partly written table stays behind in it.
    if (!uploaded) {
        logError("device %u: failed to upload data texture %d of context %d", device.index, int(slotIndex), c);
        textures.releaseDataTexture(c, slotIndex);
        return false;
    }
    // In texture mode 2 the kernels read the plain memory slots through addresses, so these need
    // no binding.
    const bool readByAddress = textures.textureMode == 2 && isPlainMemorySlot(slotIndex);
    // Both contexts use the one texture of the slot. Binding data of the context that is not
    // current would displace the current one's, so here it is only stored.
    const bool otherContext = c != textures.boundContext && !slot.sharedAcrossContexts;
    if (!readByAddress && !otherContext && !textures.bindDataTexture(c, slotIndex)) {
        logError("device %u: failed to bind data texture %d of context %d", device.index, int(slotIndex), c);
        textures.releaseDataTexture(c, slotIndex);
        return false;
    }
    return true;
}

// ---- images ----

CudaRenderOperations::Placement CudaRenderOperations::placeOnDevice(uint32_t context, ImageEntry& entry,
                                                                    const RefPtr<PixelBytes>& pixels,
                                                                    std::array<uint32_t, 4>& used,
                                                                    std::vector<ImagePointerEntry>& table) {
    // Tries a texture reference first. Once the references of the kind are used up, the image goes
    // to linear memory and is found through the pointer table. With 100 usable references, an
    // image that finds 99 already counted gets code 99, and the next one a code from
    // imagePointerTableBase up.
    const uint32_t kind = entry.kind;
    const uint32_t texel = deviceTexelSize(kind);
    auto allocationFailure = [&] { return device.lastResult == outOfMemoryResult ? Placement::outOfMemory
                                                                                 : Placement::failed; };
    if (used[kind] < textures.usableImageReferences(kind)) {
        // An array from an earlier upload is reused. An image held in another form gives that up
        // first, so it does not take memory twice.
        if (!entry.array2D.handle) {
            if (!textures.releaseImageTexture(-1, entry)) return Placement::failed;
            const uint32_t format = isHdrKind(kind) ? cudaFormat::half : cudaFormat::uint8;
            entry.array2D = device.allocateArray2D(entry.width, entry.height, format, imageChannels(kind));
            if (!entry.array2D.handle) return allocationFailure();
        }
        if (!device.copyToArray2D(pixels->data(), uint64_t(texel) * entry.width, entry.array2D, 0, 0, entry.width,
                                  entry.height))
            return Placement::failed;
        // The code has to be set before binding, because bindImageTexture receives only the
        // context and the entry and has no other way to learn the reference.
        entry.contextCode[context] = uint16_t(used[kind]);
        // A texture the kernels cannot read is a failed upload, not an image quietly left out.
        if (!textures.bindImageTexture(int32_t(context), entry)) return Placement::failed;
        return Placement::placed;
    }
    // The first factor is 64 bits wide, so the product does not wrap for large images.
    const uint64_t bytes = uint64_t(texel) * entry.width * entry.height;
    if (!entry.linear.address) {
        if (!textures.releaseImageTexture(-1, entry)) return Placement::failed;
        entry.linear = device.allocateMemory(bytes);
        if (!entry.linear.address) return allocationFailure();
    }
    if (!device.copyMemory(const_cast<uint8_t*>(pixels->data()), entry.linear, true, 0, bytes)) return Placement::failed;
    // Taken before push_back, while the table size is still the index of the row about to be
    // added; the other way round, the code would point one row too far.
    entry.contextCode[context] = uint16_t(imagePointerTableBase + table.size());
    table.push_back({entry.linear.address, uint16_t(entry.width), uint16_t(entry.height), uint8_t(entry.repeatX),
                     uint8_t(entry.repeatY)});
    return Placement::placed;
}

CudaRenderOperations::Placement CudaRenderOperations::placeOutOfCore(uint32_t context, ImageEntry& entry,
                                                                     const RefPtr<PixelBytes>& pixels,
                                                                     std::vector<ImagePointerEntry>& table) {
    // An image already registered out of core is reused; otherwise its device memory is released
    // before the pixels are registered with the pool.
    if (entry.outOfCoreData.isEmpty()) {
        if (!textures.releaseImageTexture(-1, entry)) return Placement::failed;
        entry.outOfCoreData = device.allocateOutOfCoreMemory(RefPtr<OutOfCoreImageData>(new PixelOutOfCoreData(pixels)));
        if (entry.outOfCoreData.isEmpty()) return Placement::failed;
    }
    const CUdeviceptr address = outOfCoreDevicePointer(entry.outOfCoreData);
    // Without a device address the kernels could not reach the pixels, so the registration is
    // undone and the placement fails.
    if (!address) {
        device.freeOutOfCoreMemory(entry.outOfCoreData);
        return Placement::failed;
    }
    entry.contextCode[context] = uint16_t(imagePointerTableBase + table.size());
    entry.outOfCore[context] = true;
    table.push_back({address, uint16_t(entry.width), uint16_t(entry.height), uint8_t(entry.repeatX),
                     uint8_t(entry.repeatY)});
    return Placement::placed;
}

// Brings the images of one context in line with the list: drops entries no longer listed, frees
// the texture references, places the rest from small to large and uploads the pointer table. Codes
// are assigned anew each time, so buildImageTable has to run afterwards. Null releases all images
// of the context.
bool CudaRenderOperations::uploadImages(uint32_t context, const std::vector<ShaderImage>* images, uint64_t headroom) {
    if (context >= textureContextCount) return false;
    if (!images) return textures.releaseAllImages(int32_t(context));
    auto& entries = textures.images();

    // Images are identified by their pixel buffer, so two list items that share pixels share one
    // entry and one code.
    std::set<const PixelBytes*> listed;
    for (const ShaderImage& image : *images)
        if (image.pixels) listed.insert(image.pixels.get());
    // Keys are collected first because removing an entry inside the loop would disturb the
    // iteration over the map. An entry that still holds memory after this context let go of it is
    // kept.
    std::vector<const PixelBytes*> dropped;
    for (auto& [key, entry] : entries) {
        if (!listed.count(key)) {
            textures.releaseImageTexture(int32_t(context), entry);
            if (!holdsMemory(entry)) dropped.push_back(key);
            continue;
        }
        // Reference numbers are handed out again from zero below, so the one this image had is
        // unbound first.
        const uint16_t code = entry.contextCode[context];
        if (namesReference(code) && code < textures.usableImageReferences(entry.kind)) {
            KernelTexture& reference = textures.imageReference(entry.kind, code);
            if (static_cast<bool>(reference.array2D.handle) == static_cast<bool>(entry.array2D.handle))
                device.unbindTexture(reference, false);
        }
    }
    for (const PixelBytes* key : dropped) textures.removeImageEntry(entries.at(key));

    const bool outOfCore = outOfCoreSettings().outOfCoreEnabled();
    // At most one retry, and only with out-of-core enabled; this bounds the placement loop below,
    // which otherwise could repeat the same image forever.
    bool retryAllowed = outOfCore;

    struct Pending {
        ImageEntry* entry;
        RefPtr<PixelBytes> pixels;
    };
    std::vector<Pending> order;
    std::set<const PixelBytes*> seen;
    for (const ShaderImage& image : *images) {
        if (!image.pixels || !seen.insert(image.pixels.get()).second) continue;
        const auto kind = static_cast<uint32_t>(image.type);
        // Other image types are skipped without failing the upload. Kinds also index the per-kind
        // counters below, so they must stay in range.
        if (kind > HDR_MONO) continue;
        ImageEntry& entry = textures.imageEntry(image.pixels, kind);
        // Converted once and kept in the entry, so a later upload of the same pixels, in either
        // context, finds the half-float copy ready.
        if (isHdrKind(kind) && !entry.halfCopy) entry.halfCopy = acquireHalfImage(image.pixels);
        entry.kind = kind;
        // A negative size becomes zero; cast directly, it would turn into a huge unsigned number.
        entry.width = uint32_t(std::max(image.size.x, 0));
        entry.height = uint32_t(std::max(image.size.y, 0));
        entry.repeatX = image.canWrapX;
        entry.repeatY = image.canWrapY;
        entry.contextCode[context] = imageAwaitingPlacement;
        entry.outOfCore[context] = false;
        order.push_back({&entry, isHdrKind(kind) ? entry.halfCopy : image.pixels});
    }
    auto bytesOf = [](const Pending& p) { return p.pixels ? p.pixels->size() : 0; };
    // Small images come first and get the texture references and device memory, which leaves the
    // large ones for host memory. The stable sort keeps images of equal size in list order, so the
    // same list gives the same order.
    std::stable_sort(order.begin(), order.end(),
                     [&](const Pending& a, const Pending& b) { return bytesOf(a) < bytesOf(b); });

    std::array<uint32_t, 4> used{0, 0, 0, 0};
    std::vector<ImagePointerEntry> table;
    bool failed = false;
    // The index advances inside the body, because after a retry the same image has to be tried
    // again.
    for (size_t i = 0; i < order.size();) {
        ImageEntry& entry = *order[i].entry;
        const uint64_t bytes = bytesOf(order[i]);
        // The copy reads width * height texels, so a shorter pixel buffer would be read past its
        // end: 1024 x 1024 LDR RGBA needs 4194304 bytes. Such an image, or one with no pixels at
        // all, is marked unused and the upload goes on.
        if (bytes < uint64_t(entry.width) * entry.height * deviceTexelSize(entry.kind) || bytes == 0) {
            entry.contextCode[context] = imageContextUnused;
            ++i;
            continue;
        }
        // Asked again for each image, since the previous placement has changed the free memory.
        device.refreshMemoryInfo(false);
        Placement placement = Placement::outOfMemory;
        // With out-of-core enabled, the device is tried only if the headroom stays free: a 300 MB
        // image with 500 MB headroom and 700 MB available counts as out of memory at once. Without
        // it, the allocation itself decides.
        if (!outOfCore || bytes + headroom <= device.availableMemory)
            placement = placeOnDevice(context, entry, order[i].pixels, used, table);
        if (placement == Placement::outOfMemory) {
            if (retryAllowed) {
                // Free the device memory of this image and of every one not yet placed, then try once more.
                retryAllowed = false;
                for (size_t j = i; j < order.size(); ++j) {
                    textures.releaseImageTexture(int32_t(context), *order[j].entry);
                    order[j].entry->contextCode[context] = imageAwaitingPlacement;
                }
                continue;
            }
            // Reached once the retry is spent or was never allowed: the image goes to host memory
            // if that is enabled, otherwise the upload fails.
            placement = outOfCore ? placeOutOfCore(context, entry, order[i].pixels, table) : Placement::failed;
        }
        if (placement != Placement::placed) {
            failed = true;
            break;
        }
        // Counts each placed image, wherever it went. The counter is both the next reference
        // number and the total reported in memoryUsage.
        ++used[entry.kind];
        ++i;
    }

    for (Pending& pending : order) {
        ImageEntry& entry = *pending.entry;
        // After an early stop some images were never reached; they must not keep the marker, which
        // would otherwise be written into the nodes as a code.
        if (entry.contextCode[context] == imageAwaitingPlacement) entry.contextCode[context] = imageContextUnused;
    }
    // Keys are gathered before removal because the pending items point into the map, and those
    // pointers end with their entries.
    std::vector<const PixelBytes*> empty;
    for (Pending& pending : order)
        if (!holdsMemory(*pending.entry)) empty.push_back(pending.entry->pixels.get());
    for (const PixelBytes* key : empty) {
        auto it = entries.find(key);
        if (it != entries.end()) textures.removeImageEntry(it->second);
    }

    // Also done for an empty table, where the zero size releases the slot and with it the rows of
    // an earlier list.
    const bool tableUploaded =
        uploadDataTexture(context, imagePointerTableSlot, table.empty() ? nullptr : table.data(),
                          table.size() * sizeof(ImagePointerEntry));
    // The statistics describe the scene in context 0, so a preview upload leaves them alone.
    if (context == 0 && textures.memoryUsage) {
        textures.memoryUsage->ldrRgbTextureCount = used[LDR_RGBA];
        textures.memoryUsage->hdrRgbTextureCount = used[HDR_RGBA];
        textures.memoryUsage->ldrGreyTextureCount = used[LDR_MONO];
        textures.memoryUsage->hdrGreyTextureCount = used[HDR_MONO];
    }
    return !failed && tableUploaded;
}

// Writes the code of each linked image into the second word of its node, which lets the kernels
// find the image. Codes come from the last uploadImages of this context. A link to a node out of
// range is ignored; one whose image is absent or holds no memory gets imageContextUnused.
void CudaRenderOperations::buildImageTable(uint32_t context, const std::vector<ShaderImage>& images,
                                           const std::vector<ImageLink>& links, std::span<ShaderNode> nodes) {
    if (context >= textureContextCount) return;
    auto& entries = textures.images();
    for (const ImageLink& link : links) {
        if (link.nodeIndex >= nodes.size()) continue;
        uint16_t code = imageContextUnused;
        if (link.imageIndex < images.size()) {
            const ShaderImage& image = images[link.imageIndex];
            auto it = image.pixels ? entries.find(image.pixels.get()) : entries.end();
            if (it != entries.end() && holdsMemory(it->second)) code = it->second.contextCode[context];
        }
        nodes[link.nodeIndex].words[1] = code;
    }
}

uint32_t CudaRenderOperations::selectTextureMode(bool noInstances, uint64_t count) {
    // A table longer than a linear 1D texture allows forces mode 2: with a limit of 2^27 elements,
    // a count of 200000000 does so. Choose the mode before uploading data textures and geometry
    // parameters, since both read it.
    const uint32_t mode = count > device.maxLinearTexture1DWidth ? 2 : (noInstances ? 0 : 1);
    textures.textureMode = mode;
    return mode;
}

// ---- geometry, environment and film blocks ----

bool CudaRenderOperations::uploadGeometryParams(const std::array<float, 6>& bounds, uint32_t first, uint32_t second) {
    std::array<uint8_t, geometryBlockBytes> block{};
    std::memcpy(block.data(), bounds.data(), sizeof(float) * 6);
    put(block.data(), 48, first);
    put(block.data(), 52, second);
    // Addresses are taken from the current context and copied as plain values, so this has to run
    // after the uploads, and again whenever one of these slots moves.
    const int32_t context = textures.boundContext;
    auto address = [&](uint32_t slot) -> uint64_t {
        const DataTextureSlot& s = textures.slots[slot];
        const DataTextureStorage& storage = s.storage[s.sharedAcrossContexts ? 0 : context];
        // A slot in linear memory gives that address, otherwise its pitched one; a slot holding
        // neither gives zero.
        return storage.memory.address ? storage.memory.address : storage.pitched.address;
    };
    // The offsets are fixed by the block layout and do not follow the slot numbers: slot 13 comes
    // second and slot 1 sixth.
    put(block.data(), 56, address(3));
    put(block.data(), 64, address(13));
    put(block.data(), 72, address(4));
    put(block.data(), 80, address(5));
    put(block.data(), 88, address(18));
    put(block.data(), 96, address(1));
    put(block.data(), 104, address(2));
    put(block.data(), 112, textures.textureMode);
    return device.loadGlobal(globals[GLOBAL_GEOMETRY], block.data(), block.size());
}

bool CudaRenderOperations::uploadEnvironment(const EnvironmentSamplingParams& block, const DaylightModelData& sunSky,
                                             bool visible, bool uploadDistribution) {
    const ModuleGlobal& target = visible ? globals[GLOBAL_VISIBLE_ENVIRONMENT] : globals[GLOBAL_ENVIRONMENT];
    bool ok = device.loadGlobal(target, &block, sizeof(block));
    // The distribution of a daylight environment is built from its sun-and-sky block, so that goes up first.
    if (ok && block.daylight)
        ok = device.loadGlobal(visible ? globals[GLOBAL_VISIBLE_SUN_SKY] : globals[GLOBAL_SUN_SKY], &sunSky,
                               sizeof(sunSky));
    if (ok && uploadDistribution) {
        const uint64_t w = block.distributionWidth, h = block.distributionHeight;
        // One value per row plus the texels rounded up to a multiple of 2048: 1000 x 500 gives
        // 501760 + 500 = 502260 floats. With both sides zero n is 0, and the upload below just
        // releases the slot.
        const uint64_t n = h + (w * h + 2047) / 2048 * 2048;
        // No data is passed: the call provides the memory, and the kernel below fills it.
        if (!uploadDataTexture(0, environmentCdfSlot, nullptr, n * sizeof(float))) return false;
        if (n > 0) {
            bool black = false;
            ok = kernels.buildEnvironmentCdf(uint32_t(w), uint32_t(h),
                                             textures.slots[environmentCdfSlot].storage[0].memory, black);
            if (ok && black) {
                // An all-black environment has nothing to sample by, so its parameters go up again
                // with a distribution size of zero. The caller's block stays unchanged.
                EnvironmentSamplingParams unsampled = block;
                unsampled.distributionWidth = 0;
                unsampled.distributionHeight = 0;
                ok = device.loadGlobal(target, &unsampled, sizeof(unsampled));
            }
        }
    }
    return ok;
}

// Sizes everything that depends on the film: the work queue, the film buffer, the deep data, the
// film block on the device and the pinned tonemap buffers. The film buffer comes before the block
// because the block contains its address.
bool CudaRenderOperations::setupFilm(const RenderFilmDataPod& film, uint32_t capacityA, uint32_t capacityB) {
    const auto* pod = reinterpret_cast<const uint8_t*>(&film);
    const uint32_t blockSize = CudaWorkQueue::blockSize;
    // Rounded up to whole blocks, in 64 bits so that the sum cannot wrap: with blocks of 4096, a
    // capacity of 10000 takes 3.
    const uint32_t pathBlocks = uint32_t((uint64_t(capacityA) + blockSize - 1) / blockSize);
    const uint32_t chainBlocks = uint32_t((uint64_t(capacityB) + blockSize - 1) / blockSize);
    const uint8_t planes = pod[53];
    if (!workQueue.setupWorkQueue(pathBlocks, chainBlocks, planes)) return false;

    uint32_t tileBytes = 0;
    std::memcpy(&tileBytes, pod + 16, 4);
    // The buffer must hold the larger of a tile and the chain blocks' share: 10 blocks with 2
    // planes need 10 * 3 * 24576 = 737280 bytes.
    const uint64_t filmBytes = std::max<uint64_t>(tileBytes, uint64_t(chainBlocks) * (1 + planes) * 24576);
    if (filmBytes != filmBuffer.size || (filmBytes && !filmBuffer.address)) {
        device.freeMemory(filmBuffer);
        if (filmBytes) filmBuffer = device.allocateMemory(filmBytes);
        // Cleared once now, while the scene loads: the first slice's clear then finds every page in place
        // instead of faulting each one in.
        if (filmBuffer.address && !device.clearMemory(filmBuffer)) device.freeMemory(filmBuffer);
        // A buffer that could not be cleared was freed just above, so that case is reported as a
        // failed allocation too.
        if (filmBytes && !filmBuffer.address) {
            logError("device %u: failed to allocate film buffer", device.index);
            device.freeMemory(filmBuffer);
            for (PinnedMemory& buffer : tonemapBuffers) device.freePinnedMemory(buffer);
            return false;
        }
    }
    if (!deep.setupDeepData(deepFilmDescription(film))) return false;

    // The device block is not a plain copy of the film data: byte 12 moves to 16, and the 25 bytes
    // from 64 go to 54 through 78. Byte 79 stays zero, and the buffer address follows at 80.
    std::array<uint8_t, filmBlockBytes> block{};
    std::memcpy(block.data(), pod, 12);
    put(block.data(), 12, chainBlocks * 6144u);
    block[16] = pod[12];
    std::memcpy(block.data() + 20, pod + 20, 28);
    std::memcpy(block.data() + 48, pod + 48, 4);
    std::memcpy(block.data() + 52, pod + 52, 2);
    std::memcpy(block.data() + 54, pod + 64, 25);
    put(block.data(), 80, uint64_t(filmBuffer.address));
    if (!device.loadGlobal(globals[GLOBAL_FILM], block.data(), block.size())) {
        logError("device %u: failed to upload film parameters", device.index);
        return false;
    }

    const uint64_t width = film.beautyResolution[0], height = film.beautyResolution[1];
    // Megapixels are rounded up and at least four slices are used. 1920 x 1080 counts as 2, so it
    // gets 4 slices of 270 rows and buffers of 1920 * 270 * 16 = 8294400 bytes.
    const uint64_t megapixels = (width * height + 1048575) / 1048576;
    const uint64_t slices = std::max<uint64_t>(megapixels, 4);
    tonemapRowsPerSlice = uint32_t((height + slices - 1) / slices);
    const uint64_t bufferBytes = width * tonemapRowsPerSlice * 16;
    for (PinnedMemory& buffer : tonemapBuffers) {
        // A buffer of the right size is kept, so a film with the same slice size allocates nothing
        // here.
        if (buffer.size == bufferBytes && (buffer.host || bufferBytes == 0)) continue;
        if (buffer.host || buffer.address) device.freePinnedMemory(buffer);
        buffer = {};
        if (bufferBytes == 0) continue;
        buffer = device.allocatePinnedMemory(bufferBytes);
        if (!buffer.host) {
            logError("device %u: failed to allocate tonemap result buffer", device.index);
            return false;
        }
    }
    return true;
}

void CudaRenderOperations::releaseRegisteredMemory() {
    if (registeredMemory.empty()) return;
    bool pushed = false;
    if (!device.isContextCurrent()) {
        // Freeing needs the device's context to be current. If it cannot be pushed, the list is
        // left intact, so a later call can still release the memory.
        if (!device.pushContext()) return;
        pushed = true;
    }
    for (auto& [host, pinned] : registeredMemory) device.freePinnedMemory(pinned);
    registeredMemory.clear();
    // Pops only a context pushed here; one that was already current belongs to the caller.
    if (pushed) device.popContext();
}

RenderError CudaRenderOperations::beginPreview() {
    // Context 1 is the one uploadPreviewData fills. Until endPreview switches back to 0, uploads
    // for the scene context are stored but, unless their slot is shared, not bound.
    return textures.switchTextureContext(1) ? RENDER_ERROR_NONE : RENDER_ERROR_UNSPECIFIED;
}

RenderError CudaRenderOperations::endPreview() {
    return textures.switchTextureContext(0) ? RENDER_ERROR_NONE : RENDER_ERROR_UNSPECIFIED;
}

}  // namespace Veltra
