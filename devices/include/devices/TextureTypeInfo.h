// Descriptions of the texture references the GPU programs declare: module name, label, dimensions and texel
// layout (array format, channels, texel size) with the read mode. Filled once by static initialisers and read
// by the device when it binds its texture references. The same record describes the data texture slots.
#pragma once

#include <cstdint>
#include <vector>

namespace Veltra {

struct TextureTypeInfo {
    const char* name = "";   // the texture reference's name in the GPU module
    const char* label = "";  // short name used in messages
    uint32_t dimensions = 0;  // 1, 2 or 3; 0 when registered with another value
    uint32_t channels = 0;    // 1, 2 or 4; 0 for an unknown texel type
    uint32_t format = 1;      // array format code
    uint32_t texelSize = 0;   // bytes per texel
    bool normalizedRead = false;  // integer texels read as normalised floats
};

using DataTextureInfo = TextureTypeInfo;

// Fills info from the texel type name ("char".."float4"); half applies to the float types. Read mode 0 reads
// texels as stored, 1 as normalised floats (8- and 16-bit integer formats only). Errors are logged.
void registerTextureTypeName(TextureTypeInfo& info, const char* name, const char* label, const char* texelType,
                             bool half, int dimensions, int readMode);

// The image texture reference types of an image type (0 LDR_RGBA: 144, 1 LDR_MONO: 68, 2 HDR_RGBA: 10,
// 3 HDR_MONO: 10); null above 3.
const std::vector<TextureTypeInfo>* imageTextureTypes(uint32_t imageType);

}  // namespace Veltra
