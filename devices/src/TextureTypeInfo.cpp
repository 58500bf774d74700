// Texel type names to array formats, and the four lists of image texture reference types.
#include "devices/TextureTypeInfo.h"

#include <cstring>
#include <deque>
#include <string>

#include "cuda_driver/DriverApi.h"
#include "foundation/Log.h"

namespace Veltra {
namespace {

// Turns a texel type name, dimension count and read mode into the fields of a texture type record,
// logging what it cannot accept. The same registration fills four lists of generated image texture
// types, which are built once, before main, and then handed out by image type number.
struct TexelType {
    const char* name;
    uint32_t format;
    uint32_t channels;
};

constexpr TexelType kTexelTypes[] = {
    {"char", 8, 1},    {"char1", 8, 1},    {"char2", 8, 2},    {"char4", 8, 4},
    {"uchar", 1, 1},   {"uchar1", 1, 1},   {"uchar2", 1, 2},   {"uchar4", 1, 4},
    {"short", 9, 1},   {"short1", 9, 1},   {"short2", 9, 2},   {"short4", 9, 4},
    {"ushort", 2, 1},  {"ushort1", 2, 1},  {"ushort2", 2, 2},  {"ushort4", 2, 4},
    {"int", 10, 1},    {"int1", 10, 1},    {"int2", 10, 2},    {"int4", 10, 4},
    {"uint", 3, 1},    {"uint1", 3, 1},    {"uint2", 3, 2},    {"uint4", 3, 4},
    {"float", 32, 1},  {"float1", 32, 1},  {"float2", 32, 2},  {"float4", 32, 4},
};

// Names and labels of the generated types live as long as the process.
std::deque<std::string>& nameStore() {
    // A function-local static is constructed on first use, so registrations that run during static
    // initialisation can already store names here.
    static std::deque<std::string> store;
    return store;
}

// The pointer stays valid as the store grows, because a deque does not move its elements when
// appending at the end; a vector could move short strings and leave earlier pointers dangling.
const char* keep(std::string text) { return nameStore().emplace_back(std::move(text)).c_str(); }

// Numbers the entries from 0, so the prefix "image_texture_8Y_" with count 68 gives names ending
// in 0 to 67, each two-dimensional.
std::vector<TextureTypeInfo> makeImageTypes(const char* prefix, const char* labelPrefix, uint32_t count,
                                            const char* texelType, bool half, int readMode) {
    std::vector<TextureTypeInfo> types(count);
    for (uint32_t i = 0; i < count; ++i) {
        registerTextureTypeName(types[i], keep(prefix + std::to_string(i)), keep(labelPrefix + std::to_string(i)),
                                texelType, half, 2, readMode);
    }
    return types;
}

const std::vector<TextureTypeInfo>* imageTypeLists() {
    // The position in this array is the image type number that imageTextureTypes takes, so the
    // order must not change.
    static const std::vector<TextureTypeInfo> lists[4] = {
        makeImageTypes("image_texture_32RGBA_", "i32_", 144, "uchar4", false, 1),
        makeImageTypes("image_texture_8Y_", "i8_", 68, "uchar", false, 1),
        makeImageTypes("image_texture_64RGBA_", "i64_", 10, "float4", true, 0),
        makeImageTypes("image_texture_16Y_", "i16_", 10, "float", true, 0),
    };
    return lists;
}

// The lists exist before main, like every other registration.
const std::vector<TextureTypeInfo>* const imageTypeListsAtStartup = imageTypeLists();

}  // namespace

void registerTextureTypeName(TextureTypeInfo& info, const char* name, const char* label, const char* texelType,
                             bool half, int dimensions, int readMode) {
    info.name = name;
    info.label = label;
    // These values remain for whatever is rejected below: an unknown texel type leaves channels
    // and texel size at 0, with format 1.
    info.dimensions = 0;
    info.channels = 0;
    info.format = 1;
    info.texelSize = 0;
    info.normalizedRead = false;

    const TexelType* found = nullptr;
    for (const TexelType& type : kTexelTypes) {
        // A null texel type matches nothing and ends in the error branch.
        if (texelType && std::strcmp(type.name, texelType) == 0) found = &type;
    }
    if (found) {
        info.format = found->format;
        // Only 32-bit float texels become half; the flag has no effect on integer types. This must
        // precede the texel size, which is computed from the final format.
        if (half && found->format == cudaFormat::float32) info.format = cudaFormat::half;
        info.channels = found->channels;
        info.texelSize = cudaFormatBytes(static_cast<int>(info.format)) * info.channels;
    } else {
        logError("Unknown texel type '%s' specified for texture '%s'!", texelType ? texelType : "", label);
    }

    if (dimensions >= 1 && dimensions <= 3) {
        info.dimensions = static_cast<uint32_t>(dimensions);
    } else {
        logError("Unknown texture type %d specified for texture '%s'!", dimensions, label);
    }

    if (readMode == 1) {
        const uint32_t f = info.format;
        // The 8-bit and 16-bit integer formats, unsigned (1, 2) and signed (8, 9); CUDA can read
        // only these as normalised floats.
        if (f == 1 || f == 2 || f == 8 || f == 9) {
            info.normalizedRead = true;
        } else {
            logError("Not applicable read mode %d for texture '%s'", readMode, label);
        }
    } else if (readMode != 0) {
        logError("Unknown texture read mode %d specified for texture '%s'!", readMode, label);
    }
}

const std::vector<TextureTypeInfo>* imageTextureTypes(uint32_t imageType) {
    if (imageType > 3) return nullptr;
    (void)imageTypeListsAtStartup;
    return &imageTypeLists()[imageType];
}

}  // namespace Veltra
