// Kernel channel bits of the render passes and the planar channel layout of a film buffer.
#include "render/film/FilmChannelLayout.h"

#include "foundation/Log.h"
#include "render/devicedata/InfoChannelLayout.h"
#include "render/passes/RenderPassTable.h"

namespace {

// Info pass index (id - 1000) to its kernel channel bit.
constexpr uint8_t kInfoPassBit[FilmChannelLayout::kInfoBits] = {
    0,   // 1000 geometric normal
    2,   // 1001 shading normal
    5,   // 1002 position
    4,   // 1003 z-depth
    9,   // 1004 material id
    6,   // 1005 uv coordinates
    7,   // 1006 texture tangent
    15,  // 1007 wireframe
    1,   // 1008 vertex normal
    10,  // 1009 object id
    16,  // 1010 ambient occlusion
    8,   // 1011 motion vector
    13,  // 1012 render layer id
    14,  // 1013 render layer mask
    12,  // 1014 light pass id
    3,   // 1015 tangent normal
    17,  // 1016 opacity
    11,  // 1017 baking group id
    18,  // 1018 roughness
    19,  // 1019 index of refraction
    20,  // 1020 diffuse filter
    21,  // 1021 reflection filter
    22,  // 1022 refraction filter
    23,  // 1023 transmission filter
    24,  // 1024 object layer color
};

// The kernel channel bits a beauty pass id sets; false for an unknown id.
bool beautyPassBits(int32_t id, uint32_t& bits) {
    // Ids 17 to 19 share two bits: 18 needs bit 16, 19 needs bit 17 and 17 needs both, so asking
    // for all three costs no more channels than 17 alone. Id 16 succeeds with no bits, which is
    // why validity is returned apart from the bits.
    if (id < 0 || id > 30) return false;
    if (id <= 15) bits = 1u << id;
    else if (id == 16) bits = 0;  // post processing is made on the device from the beauty channels
    else if (id == 17) bits = (1u << 16) | (1u << 17);
    else if (id == 18) bits = 1u << 16;
    else if (id == 19) bits = 1u << 17;
    else bits = 1u << (id - 2);  // 20..30 -> bits 18..28
    return true;
}

}  // namespace

// The widths have to agree with getRenderPassChannels, which expects the weight of a four-channel
// bit three places after its colour.
uint32_t beautyBitChannels(uint32_t bit) {
    switch (bit) {
        case 2: case 6: case 10: case 12: case 14: return 4;
        case 16: return 1;
        default: return bit < FilmChannelLayout::kBeautyBits ? 3 : 0;
    }
}

uint32_t infoBitChannels(uint32_t bit, bool alphaChannel) { return Veltra::InfoChannelLayout::channelsOf(bit, alphaChannel); }

uint32_t getInfoPassChannelFlag(int32_t index) {
    // Checked before the table access; the message adds 1000 to show the pass id and not the
    // index.
    if (index < 0 || index >= int32_t(FilmChannelLayout::kInfoBits)) {
        logError("unknown info pass (%d)", index + 1000);
        return 0;
    }
    return 1u << kInfoPassBit[index];
}

FilmChannelLayout computeFilmChannelLayout(const RenderPassIdSet& passes, bool alphaChannel) {
    FilmChannelLayout layout;
    if (passes.size() == 0) return layout;
    // The first pass decides whether this is a beauty or an info film. Passes of the other kind
    // are logged and left out, as the same bit numbers mean different things in the two.
    layout.beautyFilm = int32_t(*passes.begin()) < 1000;
    for (Veltra::RenderPassId pass : passes) {
        const int32_t id = int32_t(pass);
        if (layout.beautyFilm) {
            uint32_t bits = 0;
            if (beautyPassBits(id, bits)) layout.kernelChannelFlags |= bits;
            else logError("unknown beauty pass (%d)", id);
        } else if (id >= 1000 && id <= 1024) {
            layout.kernelChannelFlags |= getInfoPassChannelFlag(id - 1000);
        } else {
            logError("unknown info pass (%d)", id);
        }
    }
    const uint32_t layerBits = (1u << 16) | (1u << 17) | (1u << 18);
    // The leading channels are fixed: channel 0, then alpha if present, then the layer weight.
    // With alpha and pass 17 there are 3 of them, so bit 16 lands at 3, bit 17 at 4, and the total
    // is 7.
    layout.channelCount = 1 + (alphaChannel ? 1 : 0) +
                          ((layout.beautyFilm && (layout.kernelChannelFlags & layerBits)) ? 1 : 0);
    const uint32_t bitCount = layout.beautyFilm ? FilmChannelLayout::kBeautyBits : FilmChannelLayout::kInfoBits;
    for (uint32_t bit = 0; bit < bitCount; ++bit) {
        if (!(layout.kernelChannelFlags & (1u << bit))) continue;
        // Offsets follow ascending bit order, not the order of the passes. The offset is stored
        // before the count grows, so it names the bit's first channel.
        layout.channelOffsets[bit] = uint8_t(layout.channelCount);
        layout.channelCount += layout.beautyFilm ? beautyBitChannels(bit) : infoBitChannels(bit, alphaChannel);
    }
    return layout;
}

namespace {

// Offset of the lowest kernel channel bit of a pass.
uint8_t lowestBitOffset(const FilmChannelLayout& layout, uint32_t bits) {
    // A pass with several bits is addressed through its first one, which has the smallest offset.
    for (uint32_t bit = 0; bit < FilmChannelLayout::kBeautyBits; ++bit)
        if (bits & (1u << bit)) return layout.channelOffsets[bit];
    return 0;
}

// An id without a table row counts as not greyscale.
bool isGreyscalePass(int32_t id) {
    uint32_t count = 0;
    const RenderPassDefinition* rows = getRenderPassTable(&count);
    for (uint32_t i = 0; i < count; ++i)
        if (int32_t(rows[i].renderPassId) == id) return rows[i].isGreyscale;
    return false;
}

}  // namespace

// Translates a pass id into channel positions of a layout. The layout should come from
// computeFilmChannelLayout with the same alpha setting and contain the pass, because neither is
// checked here. Channels that do not apply keep their defaults, as they do for an unknown id.
RenderPassChannels getRenderPassChannels(const FilmChannelLayout& layout, bool alpha, int32_t id, bool rawPasses,
                                         bool postProcEnvironment) {
    RenderPassChannels channels;
    // Mirrors the leading channels of computeFilmChannelLayout, where the layer weight comes after
    // alpha if there is one.
    const uint8_t layerWeight = alpha ? 2 : 1;
    const auto off = [&](uint32_t bit) { return layout.channelOffsets[bit]; };
    const bool info = id >= 1000;
    uint32_t bits = 0;
    if (info) {
        // Only the upper end needs a check, because info already means an id of at least 1000.
        if (id > 1024) {
            logError("unknown info pass (%d)", id);
            return channels;
        }
        bits = 1u << kInfoPassBit[id - 1000];
    } else if (!beautyPassBits(id, bits)) {
        logError("unknown beauty pass (%d)", id);
        return channels;
    }
    switch (id) {
        case 16:
            // Pass 16 adds no bits of its own and reads the colour of bit 0, so the layout has to
            // include pass 0 as well.
            channels.colorChannel = off(0);
            if (alpha) {
                channels.alphaChannel = 1;
                if (postProcEnvironment) channels.environmentChannel = off(2);
            }
            break;
        case 17:
            channels.weightChannel = layerWeight;
            // The single channel of bit 16 serves as this pass's alpha, in place of the film's
            // shared alpha at channel 1.
            channels.alphaChannel = off(16);
            channels.colorChannel = off(17);
            break;
        case 18:
            channels.weightChannel = layerWeight;
            channels.alphaChannel = off(16);
            break;
        case 19:
            channels.weightChannel = layerWeight;
            channels.colorChannel = off(17);
            break;
        case 20:
            channels.weightChannel = layerWeight;
            // Beauty ids from 20 on sit two bits lower, so pass 20 reads bit 18.
            channels.colorChannel = off(18);
            break;
        // These info passes carry their own weight and alpha right behind the colour: with colour
        // at 5, weight is 8 and alpha 9. InfoChannelLayout has to reserve that many channels for
        // their bits.
        case 1007: case 1012: case 1014: case 1020: case 1021: case 1022: case 1023:
            channels.colorChannel = lowestBitOffset(layout, bits);
            channels.weightChannel = uint8_t(channels.colorChannel + 3);
            if (alpha) channels.alphaChannel = uint8_t(channels.colorChannel + 4);
            break;
        default:
            if (isGreyscalePass(id)) {
                channels.monoChannel = lowestBitOffset(layout, bits);
                if (alpha) channels.alphaChannel = 1;
            } else if (info) {
                channels.colorChannel = lowestBitOffset(layout, bits);
                if (alpha) channels.alphaChannel = 1;
            } else {
                channels.colorChannel = lowestBitOffset(layout, bits);
                // Has to list the same passes as the four-channel cases in beautyBitChannels; up
                // to id 15 the pass id equals its bit. These passes get a weight of their own and
                // no alpha channel.
                const bool fourChannel = id == 2 || id == 6 || id == 10 || id == 12 || id == 14;
                if (fourChannel) {
                    channels.weightChannel = uint8_t(channels.colorChannel + 3);
                } else if (alpha) {
                    channels.alphaChannel = 1;
                    if (id == 0 && postProcEnvironment) channels.environmentChannel = off(2);
                }
            }
            break;
    }
    // Runs after the switch and only adds the filter channel. Passes 3 to 5 take it from bit 6,
    // for example, so the layout must contain that filter pass too.
    if (rawPasses) {
        if (id >= 3 && id <= 5) channels.filterChannel = off(6);
        else if (id >= 7 && id <= 9) channels.filterChannel = off(10);
        else if (id == 11) channels.filterChannel = off(12);
        else if (id == 13) channels.filterChannel = off(14);
    }
    return channels;
}
