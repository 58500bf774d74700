// Byte offsets of the "cuParams" kernel-data block (888 bytes) that the host fills for every render launch and
// the CPU kernels read.
#pragma once

#include <cstdint>

namespace Veltra {

namespace KernelParamsLayout {
inline constexpr uint32_t fillByte = 0xCE;       // bytes before scratchAddress start with this value
inline constexpr uint32_t filledBytes = 880;
inline constexpr uint32_t integrationMode = 0;   // uint32
inline constexpr uint32_t rayEpsilon = 4;        // float
inline constexpr uint32_t pathTermPower = 8;     // float
inline constexpr uint32_t halfFilterSize = 12;   // float
inline constexpr uint32_t causticBlur = 16;      // float
inline constexpr uint32_t giClamp = 20;          // float
inline constexpr uint32_t maxDiffuseDepth = 24;  // int32
inline constexpr uint32_t maxGlossyDepth = 28;   // int32
inline constexpr uint32_t alphaChannel = 32;     // uint8
inline constexpr uint32_t alphaShadows = 33;     // uint8
inline constexpr uint32_t keepEnvironment = 34;  // uint8
inline constexpr uint32_t staticNoise = 35;      // uint8
inline constexpr uint32_t coherentRatio = 36;    // float: 1 - ratio^0.1
inline constexpr uint32_t specularDepth = 40;    // int32, direct lighting
inline constexpr uint32_t glossyDepth = 44;      // int32, direct lighting
inline constexpr uint32_t diffuseDepth = 48;     // int32, direct lighting
inline constexpr uint32_t giMode = 52;           // int32, direct lighting
inline constexpr uint32_t aoDistance = 56;       // float, direct lighting
inline constexpr uint32_t aoTexture = 60;        // uint16, 0xFFFE = none
inline constexpr uint32_t directLightImportance = 64;  // float, PMC
inline constexpr uint32_t maxRejects = 68;             // int32, PMC
inline constexpr uint32_t luminanceNormalisation = 72; // float, PMC
inline constexpr uint32_t bootstrapping = 76;          // uint8, PMC
inline constexpr uint32_t largeMutationProbability = 80;  // float, PMC
inline constexpr uint32_t infoChannelFlag = 84;        // uint32
inline constexpr uint32_t infoAsRenderPasses = 88;     // uint8
inline constexpr uint32_t infoUvSet = 92;              // int32
inline constexpr uint32_t infoAoDistance = 96;         // float
inline constexpr uint32_t infoAoAlphaShadows = 100;    // uint8
inline constexpr uint32_t infoHighlightBackfaces = 101;  // uint8
inline constexpr uint32_t infoDistributedTracing = 102;  // uint8
inline constexpr uint32_t infoBump = 103;              // uint8
inline constexpr uint32_t infoOpacity = 104;           // float
inline constexpr uint32_t previewObjectType = 108;     // int32
inline constexpr uint32_t previewSize = 112;           // float
inline constexpr uint32_t previewValue16 = 116;        // uint16
inline constexpr uint32_t previewValue8 = 118;         // uint8
inline constexpr uint32_t previewHalfSize = 120;       // float
inline constexpr uint32_t previewWidthScale = 124;     // float: 4 x width
inline constexpr uint32_t previewHeightScale = 128;    // float: 2 x height
inline constexpr uint32_t sliceValue136 = 136;         // uint64
inline constexpr uint32_t imageWidth = 144;            // uint32
inline constexpr uint32_t imageHeight = 148;           // uint32
inline constexpr uint32_t sliceValue152 = 152;         // uint32
inline constexpr uint32_t sliceValue156 = 156;         // uint32; PMC: samples in flight
inline constexpr uint32_t sliceValue160 = 160;         // uint64
inline constexpr uint32_t sliceValue168 = 168;         // uint64
inline constexpr uint32_t sliceCountSquared = 176;     // float
inline constexpr uint32_t constantFour = 180;          // float 4.0
inline constexpr uint32_t sliceSamples = 184;          // uint32
inline constexpr uint32_t subsampling = 188;           // uint32
inline constexpr uint32_t renderArgument0 = 192;       // int32
inline constexpr uint32_t renderArgument1 = 196;       // float
inline constexpr uint32_t renderArgument2 = 200;       // int32
inline constexpr uint32_t renderArgument3 = 204;       // float
inline constexpr uint32_t renderArgument4 = 208;       // float
inline constexpr uint32_t layerId = 212;               // uint16
inline constexpr uint32_t beautyPassFlag = 214;        // uint8
inline constexpr uint32_t layerInvert = 215;           // uint8
inline constexpr uint32_t layerMode = 216;             // uint32
inline constexpr uint32_t sampleRatios = 220;          // uint32 array, up to sampleRatioCapacity values
inline constexpr uint32_t sampleRatioCapacity = 64;
inline constexpr uint32_t bootstrapIteration = 224;    // uint32, PMC
inline constexpr uint32_t renderTable = 476;           // 400 bytes
inline constexpr uint32_t renderTableBytes = 400;
inline constexpr uint32_t scratchAddress = 880;        // uint64
inline constexpr uint32_t totalBytes = 888;
static_assert(renderTable + renderTableBytes <= scratchAddress && scratchAddress + 8 == totalBytes);
static_assert(sampleRatios + 4 * sampleRatioCapacity <= renderTable);
}  // namespace KernelParamsLayout

}  // namespace Veltra
