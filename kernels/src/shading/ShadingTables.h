// The kernels' view of the uploaded shader tables: "nodes_tex", "matinfo_tex", the colour, float, matrix and
// gradient tables, the noise permutation, the images (through texture references or the image pointer table)
// and the spectral tables. The scene view fills it once per launch from the bound data textures; every read
// through it is bounds-checked, and an index outside a table reads as absent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/devicedata/ShaderLayout.h"
#include "spectral/SpectralTables.h"

namespace Veltra::kernels {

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
};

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
    // Images read through "imageptr_tex", already resolved to host views by the scene view.
    const ImageView* pointerImages = nullptr;
    uint32_t pointerImageCount = 0;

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
    // The image of an image entry's context code, read as `kind`; null when there is none.
    const ImageView* image(uint16_t code, ImageKind kind) const {
        if (code >= kImagePointerCodeBase) {
            const uint32_t n = code - kImagePointerCodeBase;
            return n < pointerImageCount && pointerImages != nullptr ? &pointerImages[n] : nullptr;
        }
        return code < referenceImageCount[kind] && referenceImages[kind] != nullptr ? &referenceImages[kind][code]
                                                                                   : nullptr;
    }
};

}  // namespace Veltra::kernels
