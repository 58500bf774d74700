// Byte offsets of the imager block "cuImager" (216 bytes) that the tonemap, post-processing, padding and
// white-point kernels read, and of the fields of the film block "cuFilm" (88 bytes) that they need.
#pragma once

#include <cstdint>

namespace Veltra {

namespace ImagerParamsLayout {
inline constexpr uint32_t exposure = 0;                 // f32
inline constexpr uint32_t inverseGamma = 4;             // f32
inline constexpr uint32_t gammaBeforeResponse = 8;      // byte
inline constexpr uint32_t highlightCompression = 12;    // f32
inline constexpr uint32_t vignetting = 16;              // f32
inline constexpr uint32_t saturation = 20;              // f32
inline constexpr uint32_t hotPixelRemoval = 24;         // f32
inline constexpr uint32_t saturateToWhite = 28;         // f32
inline constexpr uint32_t hasResponse = 32;             // byte
inline constexpr uint32_t premultipliedAlpha = 33;      // byte
inline constexpr uint32_t disablePartialAlpha = 34;     // byte
inline constexpr uint32_t keepEnvironment = 35;         // byte
inline constexpr uint32_t dithering = 36;               // byte
inline constexpr uint32_t whiteBalance = 40;            // f32 x 3
inline constexpr uint32_t stereoOutput = 52;            // u32
inline constexpr uint32_t swapEyes = 56;                // byte
inline constexpr uint32_t randomValue = 60;             // u32
inline constexpr uint32_t renderPassId = 64;            // u32
inline constexpr uint32_t channelType = 68;             // u32
inline constexpr uint32_t outputKindIsTwo = 72;         // byte
inline constexpr uint32_t outputKindNonZero = 73;       // byte
inline constexpr uint32_t hasSingleA = 74;              // byte
inline constexpr uint32_t subsampling = 76;             // u32
inline constexpr uint32_t valueScale = 80;              // f32
inline constexpr uint32_t mainChannel = 88;             // u64
inline constexpr uint32_t rgbA = 96;                    // u64 x 3
inline constexpr uint32_t singleB = 120;                // u64
inline constexpr uint32_t rgbC = 128;                   // u64 x 4
inline constexpr uint32_t rgbD = 160;                   // u64 x 4
inline constexpr uint32_t postProcBuffer = 192;         // u64
inline constexpr uint32_t padBuffer = 200;              // u64
inline constexpr uint32_t filterPadBuffer = 208;        // u64
inline constexpr uint32_t totalBytes = 216;
static_assert(filterPadBuffer + 8 == totalBytes);
}  // namespace ImagerParamsLayout

namespace FilmBlockLayout {
inline constexpr uint32_t width = 0;        // u32, film width in pixels
inline constexpr uint32_t height = 4;       // u32, film height in pixels
inline constexpr uint32_t alphaChannel = 16;       // u8, 1 when the beauty film has an alpha channel (channel 1)
inline constexpr uint32_t kernelChannelFlags = 20;  // u32, the beauty film's kernel channel bits
inline constexpr uint32_t channelOffsets = 24;      // u8 x 29, the first channel of each beauty bit
inline constexpr uint32_t channelCount = 53;        // u8, float channels per pixel of the beauty film
inline constexpr uint32_t filmBuffer = 80;  // u64, device address of the film buffer
inline constexpr uint32_t totalBytes = 88;
}  // namespace FilmBlockLayout

}  // namespace Veltra
