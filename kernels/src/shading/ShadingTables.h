// The kernels' view of the uploaded shader tables: "nodes_tex", "matinfo_tex", the colour, float, matrix and
// gradient tables, the noise permutation, the images (through texture references or the image pointer table)
// and the spectral tables. The scene view fills it once per launch from the bound data textures; every read
// through it is bounds-checked, and an index outside a table reads as absent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cuda_driver/CpuTextureFetch.h"
#include "render/devicedata/ShaderLayout.h"
#include "spectral/SpectralTables.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Pixel layouts of the four image kinds (ImageType order): 8-bit RGBA, 8-bit grey, half-float RGBA, half-float
// grey.
enum ImageKind : uint8_t { IMAGE_LDR_RGBA = 0, IMAGE_LDR_MONO = 1, IMAGE_HDR_RGBA = 2, IMAGE_HDR_MONO = 3 };

// One image as the kernels read it: rows of `pitch` bytes, first row the top of the image (v = 0).
struct ImageView {
    const std::byte* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t pitch = 0;
    bool wrapX = true;
    bool wrapY = true;
    // Bilinear filtering between the four texels around the point, else the texel under it.
    bool bilinear = true;
    // An image resolved from its device address before its kind is known has pitch 0 and the bytes its
    // allocation holds; ShadingTables::image gives it the reading kind's pitch if the rows fit.
    uint64_t bytes = 0;
};

// The view of an image bound to a texture reference: it wraps on the axes whose address mode wraps and filters
// as the reference does.
inline ImageView imageViewOf(const CpuTextureView& texture) {
    ImageView v;
    v.pixels = texture.data;
    v.width = static_cast<uint32_t>(texture.width);
    v.height = static_cast<uint32_t>(texture.height);
    v.pitch = texture.pitch != 0 ? texture.pitch : texture.width * texture.texelSize;
    v.wrapX = texture.addressMode[0] == cudaTexture::addressWrap;
    v.wrapY = texture.addressMode[1] == cudaTexture::addressWrap;
    v.bilinear = texture.filterMode != cudaTexture::filterPoint;
    return v;
}

// One entry of "imageptr_tex": the device address of the pixels, the size and the wrap flags.
struct ImagePointerEntry {
    uint64_t address;
    uint16_t width;
    uint16_t height;
    uint8_t wrapX;
    uint8_t wrapY;
    uint16_t reserved;
};
static_assert(sizeof(ImagePointerEntry) == 16, "an image pointer entry is one uint4 texel");

// Turns a device address range into host memory (the launch's checked access); null when the range is not
// inside one allocation.
class DeviceAddressResolver {
public:
    virtual ~DeviceAddressResolver() = default;
    virtual const std::byte* resolve(uint64_t address, uint64_t bytes) const = 0;
};

inline constexpr uint32_t kImageTexelBytes[4] = {4, 1, 8, 2};

// Context codes of image entries: below 4096 a texture reference of the image's kind, 4096 + n entry n of
// the image pointer table, 0xFFFE no image.
inline constexpr uint16_t kImagePointerCodeBase = 4096;

struct ShadingTables {
    const ShaderNode* nodes = nullptr;
    uint32_t nodeCount = 0;
    const MaterialInfo* materialInfos = nullptr;
    uint32_t materialInfoCount = 0;
    const ShaderColor* colors = nullptr;
    uint32_t colorCount = 0;
    const float* floats = nullptr;
    uint32_t floatCount = 0;
    const ShaderMatrix* matrices = nullptr;
    uint32_t matrixCount = 0;
    const float* gradients = nullptr;
    uint32_t gradientCount = 0;
    const int32_t* noisePermutation = nullptr;  // "noiseperm_tex": at least 512 entries of 0..255
    uint32_t noiseCount = 0;

    // Images bound as texture references, per ImageKind, by reference index.
    const ImageView* referenceImages[4] = {nullptr, nullptr, nullptr, nullptr};
    uint32_t referenceImageCount[4] = {0, 0, 0, 0};
    // Images read through "imageptr_tex" (point filtered): either already resolved to host views by the scene
    // view, or the raw entries with a resolver of their addresses.
    const ImageView* pointerImages = nullptr;
    uint32_t pointerImageCount = 0;
    const ImagePointerEntry* pointerEntries = nullptr;
    uint32_t pointerEntryCount = 0;
    const DeviceAddressResolver* addressResolver = nullptr;

    SpectralTables spectral;

    const ShaderNode* node(uint16_t index) const {
        return index < nodeCount && nodes != nullptr ? &nodes[index] : nullptr;
    }
    const MaterialInfo* materialInfo(uint32_t index) const {
        return index < materialInfoCount && materialInfos != nullptr ? &materialInfos[index] : nullptr;
    }
    float floatValue(uint16_t index, float fallback) const {
        return index < floatCount && floats != nullptr ? floats[index] : fallback;
    }
    const ShaderColor* color(uint16_t index) const {
        return index < colorCount && colors != nullptr ? &colors[index] : nullptr;
    }
    const ShaderMatrix* matrix(uint16_t index) const {
        return index < matrixCount && matrices != nullptr ? &matrices[index] : nullptr;
    }
    // The image of an image entry's context code, read as `kind`; false when there is none.
    bool image(uint16_t code, ImageKind kind, ImageView& out) const {
        if (code >= kImagePointerCodeBase) {
            const uint32_t n = code - kImagePointerCodeBase;
            if (pointerImages != nullptr) {
                if (n >= pointerImageCount) return false;
                out = pointerImages[n];
                if (out.pitch == 0) {
                    out.pitch = uint64_t(out.width) * kImageTexelBytes[kind];
                    if (out.pixels == nullptr || out.pitch * out.height > out.bytes) return false;
                }
                return true;
            }
            if (pointerEntries == nullptr || addressResolver == nullptr || n >= pointerEntryCount) return false;
            const ImagePointerEntry& e = pointerEntries[n];
            const uint64_t pitch = uint64_t(e.width) * kImageTexelBytes[kind];
            const std::byte* pixels = addressResolver->resolve(e.address, pitch * e.height);
            if (pixels == nullptr) return false;
            out = ImageView{pixels, e.width, e.height, pitch, e.wrapX != 0, e.wrapY != 0, false};
            return true;
        }
        if (code >= referenceImageCount[kind] || referenceImages[kind] == nullptr) return false;
        out = referenceImages[kind][code];
        return true;
    }
};

}  // namespace Veltra::kernels
