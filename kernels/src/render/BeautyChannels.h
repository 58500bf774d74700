// The beauty film's channels as "cuFilm" lays them out (FilmBlockLayout): the sample weight in channel 0, the
// alpha sum in channel 1 when the film has alpha, the R, G, B sums from the first channel of the beauty bit
// when the film has it. kCamera's beauty pass and the PMC chains' values both follow it, so that the film
// blends them channel by channel.
#pragma once

#include <cstdint>
#include <span>

#include "cuda_driver/CpuKernels.h"
#include "kernels/scene/KernelMath.h"
#include "render/devicedata/ImagerLayout.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

struct BeautyChannels {
    uint32_t count = 0;          // channels per pixel
    bool alpha = false;          // channel 1 holds the alpha sum
    bool colour = false;         // the film has the beauty bit's R, G, B channels
    uint32_t colourChannel = 0;  // the first of them

    // A sample's weight and R, G, B, alpha into its channels; the film's other channels are left alone.
    void put(float weight, const float rgba[4], float* channels) const {
        channels[0] = weight;
        if (alpha) channels[1] = rgba[3];
        if (colour)
            for (uint32_t c = 0; c < 3; ++c) channels[colourChannel + c] = rgba[c];
    }
};

// The beauty film's kernel channel bit of the beauty pass.
inline constexpr uint32_t kBeautyChannelBit = 0;

// The layout of the launch's "cuFilm"; false when the block is missing, and false with a fault when it names
// no layout a beauty film can have (no channels, or the alpha or colour channels past the count).
inline bool beautyChannelsOf(const CpuKernelLaunch& launch, BeautyChannels& layout) {
    namespace F = FilmBlockLayout;
    const std::span<std::byte> film = launch.global("cuFilm");
    if (film.size() < F::totalBytes) return false;
    layout.count = loadAs<uint8_t>(film.data() + F::channelCount);
    layout.alpha = loadAs<uint8_t>(film.data() + F::alphaChannel) != 0;
    layout.colour = (loadAs<uint32_t>(film.data() + F::kernelChannelFlags) & (1u << kBeautyChannelBit)) != 0;
    layout.colourChannel = loadAs<uint8_t>(film.data() + F::channelOffsets + kBeautyChannelBit);
    if (layout.count == 0 || (layout.alpha && layout.count < 2) ||
        (layout.colour && layout.colourChannel + 3 > layout.count)) {
        launch.reportFault("cuFilm names no channel layout the beauty film can have");
        return false;
    }
    return true;
}

}  // namespace Veltra::kernels
