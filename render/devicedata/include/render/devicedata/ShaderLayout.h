// The shader tables as the kernels read them: the shader node entry and the material info (eight 16-bit words
// each), the colour, float, matrix and gradient elements and the volume media index, with the index value that
// means "none". All little-endian, elements without padding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/VectorTypes.h"

namespace Veltra {

// An entry index (or value-table index) that refers to nothing; valid indices are 0 to 65533.
inline constexpr uint16_t kNoShaderIndex = 0xFFFE;

// One entry of the shader node array: word 0 is the opcode (or a projection's settings), words 1 to 7 operands.
struct ShaderNode {
    uint16_t words[8];

    // A newly reserved entry: every word 0xFFFE.
    static constexpr ShaderNode empty() {
        return {{kNoShaderIndex, kNoShaderIndex, kNoShaderIndex, kNoShaderIndex, kNoShaderIndex, kNoShaderIndex,
                 kNoShaderIndex, kNoShaderIndex}};
    }
    friend constexpr bool operator==(const ShaderNode&, const ShaderNode&) = default;
};

// Opcodes of the texture and utility entries and the material types in the low bits of a material's word 0.
enum ShaderOpcode : uint16_t {
    OP_GAUSSIAN_SPECTRUM = 100,
    OP_RGB = 102,
    OP_FLOAT = 103,
    OP_TURBULENCE = 150,
    OP_SINE_WAVE = 151,
    OP_TRIANGLE_WAVE = 152,
    OP_SAW_WAVE = 153,
    OP_CHECKS = 154,
    OP_INVERT = 155,
    OP_MARBLE = 156,
    OP_RIDGED_FRACTAL = 157,
    OP_COLOR_CORRECTION = 158,
    OP_NOISE = 159,
    OP_SIDE = 160,
    OP_IMAGE_LDR_RGBA = 200,
    OP_IMAGE_HDR_RGBA = 201,
    OP_FLOAT_IMAGE_LDR_MONO = 202,
    OP_FLOAT_IMAGE_HDR_MONO = 203,
    OP_ALPHA_IMAGE_LDR_RGBA = 204,
    OP_ALPHA_IMAGE_HDR_RGBA = 205,
    OP_ENVIRONMENT = 301,
    OP_MIX = 601,
    OP_MULTIPLY = 602,
    OP_COSINE_MIX = 603,
    OP_CLAMP = 604,
    OP_GRADIENT = 605,
    OP_FALLOFF = 606,
    OP_DIRT = 607,
    OP_RANDOM_COLOR = 608,
    OP_W = 609,
    OP_DISPLACEMENT = 800,
    OP_UVW_TRANSFORM = 900,

    MATERIAL_DIFFUSE = 1,
    MATERIAL_GLOSSY = 2,
    MATERIAL_SPECULAR = 4,
    MATERIAL_MIX = 8,
    MATERIAL_PORTAL = 32,
};

// Flag bits of a material entry's word 0, above the material type.
enum MaterialWordFlags : uint16_t {
    MATERIAL_FLAG_ENABLED = 0x0010,
    MATERIAL_FLAG_OPACITY = 0x0020,
    MATERIAL_FLAG_BUMP = 0x0040,
    MATERIAL_FLAG_NORMAL_MAP = 0x0080,
    MATERIAL_FLAG_THIN_FILM = 0x0100,
    MATERIAL_FLAG_FAKE_SHADOWS = 0x0200,
    MATERIAL_FLAG_DISPERSION = 0x0400,
    MATERIAL_FLAG_REFRACTION_ALPHA = 0x0800,
    MATERIAL_FLAG_EMISSION = 0x1000,
    MATERIAL_FLAG_MATTE = 0x2000,
};

// Word 0 of an emission entry.
enum EmissionWordFlags : uint16_t {
    EMISSION_FLAG_BLACKBODY = 0x0001,
    EMISSION_FLAG_NORMALIZE = 0x0002,
    EMISSION_FLAG_ILLUMINATION = 0x0004,
    EMISSION_FLAG_DISTRIBUTION = 0x0010,
};

// Word 0 of a medium entry.
enum MediumWordFlags : uint16_t {
    MEDIUM_FLAG_ABSORPTION = 0x0001,
    MEDIUM_FLAG_SCATTERING = 0x0002,
    MEDIUM_FLAG_VOLUME = 0x0008,
    MEDIUM_FLAG_INVERT_ABSORPTION = 0x0010,
    MEDIUM_FLAG_EMISSION = 0x1000,
};

// Gradient table ("gradient_tex") blocks start on units of 256 floats. A gradient texture's block of two
// units holds 1,024 16-bit node indices (constant interpolation) or 256 texels {weight, high << 16 | low};
// a falloff curve is one unit of 256 samples; a volume ramp's two units hold 73 rows {t, A rgb, B rgb}.
inline constexpr uint32_t kGradientUnitFloats = 256;
inline constexpr uint32_t kGradientBlockFloats = 512;
inline constexpr uint32_t kFalloffSamples = 256;
inline constexpr uint32_t kVolumeRampRows = 73;
inline constexpr uint32_t kVolumeRampRowFloats = 7;
static_assert(kVolumeRampRows * kVolumeRampRowFloats < kGradientBlockFloats, "the ramp's last float stays 0");

// Word 5 of an image texture entry: bits 0 to 7 the border mode, bit 8 the invert flag.
enum ImageWordFlags : uint16_t {
    IMAGE_BORDER_MODE_MASK = 0x00FF,
    IMAGE_FLAG_INVERT = 0x0100,
};

// Word 2 of a material info.
enum MaterialInfoFlags : uint16_t {
    MATERIAL_INFO_SMOOTH = 0x0001,
    MATERIAL_INFO_SPECULAR_ONLY = 0x0002,
};

// One element per material position: 0 first entry, 1 material id, 2 flags (bit 0 smooth, bit 1 specular only),
// 3 edge rounding as a half float, 4 to 7 the dirt textures used (0xFFFE when unused).
struct MaterialInfo {
    uint16_t words[8];

    friend constexpr bool operator==(const MaterialInfo&, const MaterialInfo&) = default;
};

// The value tables: a colour is four floats (red, green, blue, 0 as written by the value compilers), one
// "float4" texel of "rgbdata_tex"; a float one "float" texel of "floatdata_tex"; a matrix three rows of four
// floats (linear part in columns 0 to 2, translation in column 3), three "float4" texels of "matrixdata_tex";
// the gradient table plain floats of "gradient_tex", grouped by the compilers that append them.
using ShaderColor = Vec4<float>;
using ShaderMatrix = Matrix<float>;
// One element of the volume media table ("volume_media_tex", "ushort"): the entry of a volume's medium.
using VolumeMediumIndex = uint16_t;

static_assert(sizeof(ShaderNode) == 16, "a shader node entry is two ushort4 texels");
static_assert(sizeof(MaterialInfo) == 16, "a material info is eight ushort texels");
static_assert(sizeof(ShaderColor) == 16, "a colour is one float4 texel");
static_assert(sizeof(ShaderMatrix) == 48 && offsetof(ShaderMatrix, m[1][0]) == 16, "a matrix is three float4 rows");
static_assert(sizeof(VolumeMediumIndex) == 2, "a volume medium index is one ushort texel");

}  // namespace Veltra
