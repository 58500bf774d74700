// Host-built inputs for the shading tests: the spectral tables made from the process's constant tables the way
// the colour kernels make them, and small shader tables assembled entry by entry.
#pragma once

#include <array>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "render/kernel/KernelConstantTables.h"
#include "shading/ShadingTables.h"
#include "spectral/SpectralTables.h"

namespace Veltra::kernels::testing {

struct SpectralFixture {
    std::array<std::array<float, kTransferEntries>, 3> transfer{};
    std::array<std::array<float, kBasisSpectrumEntries>, 7> basis{};
    SpectralTables tables;

    SpectralFixture() {
        const KernelConstantTables& constants = kernelConstantTables();
        buildTransferTables(constants.colorMatching.data(), transfer[0].data(), transfer[1].data(), transfer[2].data());
        float* out[7];
        for (int s = 0; s < 7; ++s) out[s] = basis[s].data();
        buildBasisSpectra(constants.basisFirst.data(), constants.basisSecond.data(), out);
        for (int c = 0; c < 3; ++c) tables.transfer[c] = transfer[c].data();
        for (int s = 0; s < 7; ++s) tables.basis[s] = basis[s].data();
    }
};

// Words not given stay 0xFFFE, as in a freshly reserved entry.
inline ShaderNode entry(std::initializer_list<uint16_t> words) {
    ShaderNode n = ShaderNode::empty();
    int i = 0;
    for (uint16_t w : words) n.words[i++] = w;
    return n;
}

class TableBuilder {
public:
    TableBuilder() {
        // The permutation the noise textures read.
        const KernelConstantTables& constants = kernelConstantTables();
        noise_.assign(constants.noise.begin(), constants.noise.end());
    }

    uint16_t add(const ShaderNode& n) {
        nodes_.push_back(n);
        return static_cast<uint16_t>(nodes_.size() - 1);
    }
    uint16_t add(std::initializer_list<uint16_t> words) { return add(entry(words)); }
    void set(uint16_t index, const ShaderNode& n) { nodes_[index] = n; }
    uint16_t addFloat(float v) {
        floats_.push_back(v);
        return static_cast<uint16_t>(floats_.size() - 1);
    }
    uint16_t addColor(float r, float g, float b) {
        colors_.push_back({r, g, b, 0.0f});
        return static_cast<uint16_t>(colors_.size() - 1);
    }
    uint16_t addMatrix(const ShaderMatrix& m) {
        matrices_.push_back(m);
        return static_cast<uint16_t>(matrices_.size() - 1);
    }
    // A colour texture entry (opcode 102) and a float texture entry (103).
    uint16_t rgb(float r, float g, float b) { return add({OP_RGB, addColor(r, g, b)}); }
    uint16_t value(float v) { return add({OP_FLOAT, addFloat(v)}); }
    std::vector<float>& gradients() { return gradients_; }
    // An image of a kind, placed as texture reference `index` of that kind (returns the context code).
    uint16_t addImage(ImageKind kind, uint32_t width, uint32_t height, std::vector<std::byte> pixels, bool wrap = true) {
        const uint32_t bytes[4] = {4, 1, 8, 2};
        pixelStore_.push_back(std::move(pixels));
        ImageView view;
        view.pixels = pixelStore_.back().data();
        view.width = width;
        view.height = height;
        view.pitch = uint64_t(width) * bytes[kind];
        view.wrapX = view.wrapY = wrap;
        images_[kind].push_back(view);
        return static_cast<uint16_t>(images_[kind].size() - 1);
    }

    // An image read through the image pointer table (point filtered), as entry n: returns the code 4096 + n.
    uint16_t addPointerImage(ImageKind kind, uint32_t width, uint32_t height, std::vector<std::byte> pixels,
                             bool wrap = true) {
        const uint32_t bytes[4] = {4, 1, 8, 2};
        pixelStore_.push_back(std::move(pixels));
        ImageView view;
        view.pixels = pixelStore_.back().data();
        view.width = width;
        view.height = height;
        view.pitch = 0;  // the reading kind's pitch, as for an image resolved from its device address
        view.bytes = uint64_t(width) * height * bytes[kind];
        view.wrapX = view.wrapY = wrap;
        view.bilinear = false;
        pointerImages_.push_back(view);
        return static_cast<uint16_t>(kImagePointerCodeBase + pointerImages_.size() - 1);
    }

    ShadingTables view(const SpectralTables* spectral = nullptr) const {
        ShadingTables t;
        t.nodes = nodes_.data();
        t.nodeCount = static_cast<uint32_t>(nodes_.size());
        t.colors = colors_.data();
        t.colorCount = static_cast<uint32_t>(colors_.size());
        t.floats = floats_.data();
        t.floatCount = static_cast<uint32_t>(floats_.size());
        t.matrices = matrices_.data();
        t.matrixCount = static_cast<uint32_t>(matrices_.size());
        t.gradients = gradients_.data();
        t.gradientCount = static_cast<uint32_t>(gradients_.size());
        t.noisePermutation = noise_.data();
        t.noiseCount = static_cast<uint32_t>(noise_.size());
        for (int k = 0; k < 4; ++k) {
            t.referenceImages[k] = images_[k].data();
            t.referenceImageCount[k] = static_cast<uint32_t>(images_[k].size());
        }
        if (!pointerImages_.empty()) {
            t.pointerImages = pointerImages_.data();
            t.pointerImageCount = static_cast<uint32_t>(pointerImages_.size());
        }
        if (spectral != nullptr) t.spectral = *spectral;
        return t;
    }

private:
    std::vector<ShaderNode> nodes_;
    std::vector<ShaderColor> colors_;
    std::vector<float> floats_;
    std::vector<ShaderMatrix> matrices_;
    std::vector<float> gradients_;
    std::vector<int32_t> noise_;
    std::vector<std::vector<std::byte>> pixelStore_;
    std::vector<ImageView> images_[4];
    std::vector<ImageView> pointerImages_;
};

// The index of no texture or shader, short for the tables' rows.
inline constexpr uint16_t N = kNoShaderIndex;

}  // namespace Veltra::kernels::testing
