// Byte offsets of the "cuImager" block (216 bytes; the "cuParams" offsets are in render/devicedata/), and the
// channel type of each info pass that the tonemap kernels read.
#pragma once

#include <cstdint>

#include "render/devicedata/KernelParamsLayout.h"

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

// Channel type of an info pass for the tonemap kernels: by pass id (1000 and up, ids above 1024 give 1), or by
// the info channel index of the info-channel kernel (id - 1000). 0 for an id below the info passes.
uint32_t infoPassChannelType(uint32_t passId);
uint32_t infoChannelType(uint32_t channel);

}  // namespace Veltra
