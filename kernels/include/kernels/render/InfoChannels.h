// The info channels of the CPU program: what the camera ray of a pixel sample finds at its first hit (normals,
// depth, position, texture coordinates and tangents, motion, ids, ambient occlusion, material values and
// filter colours), and the wireframe, summed into the channels of an info film slice. Both start from the
// pixel sample's camera ray as the beauty pass draws it, so all passes of a sample see the same surface.
#pragma once

#include <cstdint>

#include "kernels/scene/KernelScene.h"
#include "render/devicedata/InfoChannelLayout.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Where the channels of every info bit sit in a film slice: channel 0 the sample weight, 1 the alpha sums (with
// an alpha channel), then each set bit's channels in ascending bit order.
struct InfoFilmLayout {
    static constexpr uint32_t kMaxChannels = 96;
    uint32_t bits = 0;
    bool alpha = false;
    uint32_t channelCount = 1;
    uint8_t offset[InfoChannelLayout::kBitCount] = {};

    static InfoFilmLayout of(uint32_t bits, bool alpha);
    bool has(uint32_t bit) const { return (bits >> bit) & 1u; }
};

// Adds one pixel sample's info channels (every set bit except the wireframe, and the alpha channel) into sums
// (channelCount floats). False, with sums unchanged, when a value is not finite.
bool accumulateInfoSample(const KernelScene& scene, const InfoFilmLayout& layout, uint32_t x, uint32_t y,
                          uint32_t sampleIndex, uint32_t seed, float* sums);

// Adds one pixel sample's wireframe channels into sums: the wire (1 within half a pixel of a triangle edge), its
// weight and alpha; with withMain also the sample weight's alpha channel.
bool accumulateWireframeSample(const KernelScene& scene, const InfoFilmLayout& layout, uint32_t x, uint32_t y,
                               uint32_t sampleIndex, uint32_t seed, bool withMain, float* sums);

// The colour an id shows in the id channels: a fixed hash of the id, black for 0.
RgbColor idColour(uint32_t id);

}  // namespace Veltra::kernels
