// The kernel data textures: every bulk table the kernels read through a texture reference, with its name in
// the GPU program, its label in messages, texel type, dimensionality, its index in every device's list of data
// textures and what the render side uploads into it. The one table both the device layer (which registers the
// texture types from it) and the render core (which uploads by device index) read.
#pragma once

#include <cstdint>
#include <span>

namespace devicedata {

inline constexpr uint32_t kDataTextureCount = 34;

// Device indices of the data textures: the number uploads and messages use.
enum DataTextureIndex : uint32_t {
    DATA_TEX_NOISE_PERM = 0,
    DATA_TEX_BVH = 1,
    DATA_TEX_BVH_ID = 2,
    DATA_TEX_INSTANCE_MATS = 3,
    DATA_TEX_TRI_PRIMITIVE = 4,
    DATA_TEX_TRI_EXTRA_DATA = 5,
    DATA_TEX_TRI_DISPLACEMENT_INDEX = 6,
    DATA_TEX_TRI_DISPLACEMENT = 7,
    DATA_TEX_VOLUMES = 8,
    DATA_TEX_VOLUME_LEAVES = 9,
    DATA_TEX_VOLUME_NODES = 10,
    DATA_TEX_VOLUME_BVH = 11,
    DATA_TEX_VOLUME_BVH_ID = 12,
    DATA_TEX_VOLUME_INSTANCE_MATS = 13,
    DATA_TEX_OBJ_INDEX = 14,
    DATA_TEX_OBJ_LAYERS = 15,
    DATA_TEX_UV_BVH = 16,
    DATA_TEX_UV_BVH_ID = 17,
    DATA_TEX_UV_PRIMITIVE = 18,
    DATA_TEX_EMIT_CDF = 19,
    DATA_TEX_EMIT_ITEMS = 20,
    DATA_TEX_EMIT_MATINFO = 21,
    DATA_TEX_NODES = 22,
    DATA_TEX_MATINFO = 23,
    DATA_TEX_RGB_DATA = 24,
    DATA_TEX_FLOAT_DATA = 25,
    DATA_TEX_MATRIX_DATA = 26,
    DATA_TEX_GRADIENT = 27,
    DATA_TEX_IMAGE_PTR = 28,
    DATA_TEX_VOLUME_MEDIA = 29,
    DATA_TEX_SKY_CDF = 30,
    DATA_TEX_CAM_RESPONSE_R = 31,
    DATA_TEX_CAM_RESPONSE_G = 32,
    DATA_TEX_CAM_RESPONSE_B = 33,
};

// What the render side uploads into a data texture.
enum class DataTextureSource : uint8_t {
    NoiseTable,        // once, when a render thread prepares its device
    CompiledGeometry,  // the geometry and volume tables of the compiled scene
    ShaderNodes,       // the shader node array, two texels per 16-byte node
    MaterialInfos,     // the material info array, eight texels per 16-byte material
    ColorValues,       // the shader snapshot's colour value table
    FloatValues,       // the shader snapshot's float value table
    MatrixValues,      // the shader snapshot's matrix value table
    Gradients,         // the shader snapshot's second float table
    ImageReferences,   // the device's table of image references
    VolumeMedia,       // the shader snapshot's 16-bit table
    SkyDistribution,   // uploaded with the environment
    CameraResponse,    // one colour channel of the camera response, before tonemapping
};

struct DataTextureEntry {
    const char* name;   // texture reference in the GPU program
    const char* label;  // "data1" .. "data34", in build order
    const char* texelType;
    int dimensions;
    uint32_t deviceIndex;
    DataTextureSource source;
};

// In build order; the device index differs from it for the geometry and volume entries.
inline constexpr DataTextureEntry kDataTextureTable[kDataTextureCount] = {
    {"noiseperm_tex", "data1", "int", 1, DATA_TEX_NOISE_PERM, DataTextureSource::NoiseTable},
    {"bvh_tex", "data2", "float4", 1, DATA_TEX_BVH, DataTextureSource::CompiledGeometry},
    {"bvh_id_tex", "data3", "uint", 1, DATA_TEX_BVH_ID, DataTextureSource::CompiledGeometry},
    {"instance_mats", "data4", "float4", 1, DATA_TEX_INSTANCE_MATS, DataTextureSource::CompiledGeometry},
    {"tri_primitive_tex", "data5", "float4", 1, DATA_TEX_TRI_PRIMITIVE, DataTextureSource::CompiledGeometry},
    {"tri_displacement_index", "data6", "uint", 1, DATA_TEX_TRI_DISPLACEMENT_INDEX,
     DataTextureSource::CompiledGeometry},
    {"tri_displacement_tex", "data7", "ushort", 2, DATA_TEX_TRI_DISPLACEMENT, DataTextureSource::CompiledGeometry},
    {"tri_extra_data_tex", "data8", "float2", 1, DATA_TEX_TRI_EXTRA_DATA, DataTextureSource::CompiledGeometry},
    {"obj_index_tex", "data9", "uint", 1, DATA_TEX_OBJ_INDEX, DataTextureSource::CompiledGeometry},
    {"obj_layers_tex", "data10", "uint", 1, DATA_TEX_OBJ_LAYERS, DataTextureSource::CompiledGeometry},
    {"uv_bvh_tex", "data11", "float4", 1, DATA_TEX_UV_BVH, DataTextureSource::CompiledGeometry},
    {"uv_bvh_id_tex", "data12", "uint", 1, DATA_TEX_UV_BVH_ID, DataTextureSource::CompiledGeometry},
    {"uv_primitive_tex", "data13", "float2", 1, DATA_TEX_UV_PRIMITIVE, DataTextureSource::CompiledGeometry},
    {"emit_cdf_tex", "data14", "float", 1, DATA_TEX_EMIT_CDF, DataTextureSource::CompiledGeometry},
    {"emit_items_tex", "data15", "uint", 1, DATA_TEX_EMIT_ITEMS, DataTextureSource::CompiledGeometry},
    {"emit_matinfo_tex", "data16", "float2", 1, DATA_TEX_EMIT_MATINFO, DataTextureSource::CompiledGeometry},
    {"volumes_tex", "data17", "float4", 1, DATA_TEX_VOLUMES, DataTextureSource::CompiledGeometry},
    {"volume_leaves_tex", "data18", "float", 2, DATA_TEX_VOLUME_LEAVES, DataTextureSource::CompiledGeometry},
    {"volume_bvh_tex", "data19", "float4", 1, DATA_TEX_VOLUME_BVH, DataTextureSource::CompiledGeometry},
    {"volume_bvh_id_tex", "data20", "uint", 1, DATA_TEX_VOLUME_BVH_ID, DataTextureSource::CompiledGeometry},
    {"volume_instance_mats", "data21", "float4", 1, DATA_TEX_VOLUME_INSTANCE_MATS,
     DataTextureSource::CompiledGeometry},
    {"volume_nodes_tex", "data22", "uint", 2, DATA_TEX_VOLUME_NODES, DataTextureSource::CompiledGeometry},
    {"nodes_tex", "data23", "ushort4", 1, DATA_TEX_NODES, DataTextureSource::ShaderNodes},
    {"matinfo_tex", "data24", "ushort", 1, DATA_TEX_MATINFO, DataTextureSource::MaterialInfos},
    {"rgbdata_tex", "data25", "float4", 1, DATA_TEX_RGB_DATA, DataTextureSource::ColorValues},
    {"floatdata_tex", "data26", "float", 1, DATA_TEX_FLOAT_DATA, DataTextureSource::FloatValues},
    {"matrixdata_tex", "data27", "float4", 1, DATA_TEX_MATRIX_DATA, DataTextureSource::MatrixValues},
    {"gradient_tex", "data28", "float", 1, DATA_TEX_GRADIENT, DataTextureSource::Gradients},
    {"imageptr_tex", "data29", "uint4", 1, DATA_TEX_IMAGE_PTR, DataTextureSource::ImageReferences},
    {"volume_media_tex", "data30", "ushort", 1, DATA_TEX_VOLUME_MEDIA, DataTextureSource::VolumeMedia},
    {"sky_cdf_tex", "data31", "float", 1, DATA_TEX_SKY_CDF, DataTextureSource::SkyDistribution},
    {"cam_response_R_tex", "data32", "float", 1, DATA_TEX_CAM_RESPONSE_R, DataTextureSource::CameraResponse},
    {"cam_response_G_tex", "data33", "float", 1, DATA_TEX_CAM_RESPONSE_G, DataTextureSource::CameraResponse},
    {"cam_response_B_tex", "data34", "float", 1, DATA_TEX_CAM_RESPONSE_B, DataTextureSource::CameraResponse},
};

// Build order of the entry at a device index; kDataTextureCount for an index outside the list.
constexpr uint32_t dataTextureBuildOrder(uint32_t deviceIndex) {
    for (uint32_t order = 0; order < kDataTextureCount; ++order)
        if (kDataTextureTable[order].deviceIndex == deviceIndex) return order;
    return kDataTextureCount;
}

// The entry at a device index (the index must be below kDataTextureCount).
constexpr const DataTextureEntry& dataTextureAt(uint32_t deviceIndex) {
    return kDataTextureTable[dataTextureBuildOrder(deviceIndex)];
}

// Every device index appears exactly once.
constexpr bool dataTextureIndicesArePermutation() {
    for (uint32_t index = 0; index < kDataTextureCount; ++index) {
        uint32_t seen = 0;
        for (const DataTextureEntry& entry : kDataTextureTable) seen += entry.deviceIndex == index ? 1 : 0;
        if (seen != 1) return false;
    }
    return true;
}
static_assert(dataTextureIndicesArePermutation());

}  // namespace devicedata
