// The channel layout of a film buffer: the kernel channel bits of the film's render passes, the number of
// float channels per pixel and the first channel of every bit. Channel 0 is the sample weight, then alpha
// (when the kernel has an alpha channel), then the render-layer weight (beauty film with a shadow or
// render-layer reflection bit), then the passes' channels in ascending bit order.
#pragma once

#include <cstdint>

#include "render/settings/RenderPassIdSet.h"

struct FilmChannelLayout {
    static constexpr uint32_t kBeautyBits = 29;
    static constexpr uint32_t kInfoBits = 25;

    bool beautyFilm = false;
    uint32_t kernelChannelFlags = 0;
    uint32_t channelCount = 0;
    uint8_t channelOffsets[kBeautyBits] = {};
};

// The layout of a film holding passes (empty passes give an empty layout). Unknown pass ids are logged
// ("unknown beauty pass (%d)", "unknown info pass (%d)") and add no bit.
FilmChannelLayout computeFilmChannelLayout(const RenderPassIdSet& passes, bool alphaChannel);

// Channels of a beauty kernel channel bit (0 for a bit outside the table).
uint32_t beautyBitChannels(uint32_t bit);
// Channels of an info kernel channel bit; the weighted info passes carry their alpha when alphaChannel is on.
uint32_t infoBitChannels(uint32_t bit, bool alphaChannel);
// The kernel channel flag of info pass index (id - 1000); logs "unknown info pass (%d)" and returns 0 for an
// index of 25 or more.
uint32_t getInfoPassChannelFlag(int32_t index);

// The film channels a tonemapper reads for one render pass; 0 means none, except for weightChannel, where
// 0 is channel 0.
struct RenderPassChannels {
    uint8_t weightChannel = 0;
    uint8_t colorChannel = 0;
    uint8_t monoChannel = 0;
    uint8_t alphaChannel = 0;
    uint8_t filterChannel = 0;       // first of the 4 filter channels a raw lighting pass is divided by
    uint8_t environmentChannel = 0;  // first of the 4 environment channels
};

// The channels of render pass id in a film of the given layout. rawPasses adds the filter channels of the
// lighting passes; postProcEnvironment adds the environment channels to post processing and beauty.
RenderPassChannels getRenderPassChannels(const FilmChannelLayout& layout, bool alphaChannel, int32_t id,
                                         bool rawPasses, bool postProcEnvironment);
