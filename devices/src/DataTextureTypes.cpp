// Registration of the data texture reference types.
#include "devices/DataTextureTypes.h"

#include <array>

namespace Veltra {
namespace {

struct DataTextureEntry {
    const char* name;
    const char* label;
    const char* texel;
    int dimensions;
};

constexpr DataTextureEntry entries[dataTextureCount] = {
    {"noiseperm_tex", "data1", "int", 1},
    {"bvh_tex", "data2", "float4", 1},
    {"bvh_id_tex", "data3", "uint", 1},
    {"instance_mats", "data4", "float4", 1},
    {"tri_primitive_tex", "data5", "float4", 1},
    {"tri_displacement_index", "data6", "uint", 1},
    {"tri_displacement_tex", "data7", "ushort", 2},
    {"tri_extra_data_tex", "data8", "float2", 1},
    {"obj_index_tex", "data9", "uint", 1},
    {"obj_layers_tex", "data10", "uint", 1},
    {"uv_bvh_tex", "data11", "float4", 1},
    {"uv_bvh_id_tex", "data12", "uint", 1},
    {"uv_primitive_tex", "data13", "float2", 1},
    {"emit_cdf_tex", "data14", "float", 1},
    {"emit_items_tex", "data15", "uint", 1},
    {"emit_matinfo_tex", "data16", "float2", 1},
    {"volumes_tex", "data17", "float4", 1},
    {"volume_leaves_tex", "data18", "float", 2},
    {"volume_bvh_tex", "data19", "float4", 1},
    {"volume_bvh_id_tex", "data20", "uint", 1},
    {"volume_instance_mats", "data21", "float4", 1},
    {"volume_nodes_tex", "data22", "uint", 2},
    {"nodes_tex", "data23", "ushort4", 1},
    {"matinfo_tex", "data24", "ushort", 1},
    {"rgbdata_tex", "data25", "float4", 1},
    {"floatdata_tex", "data26", "float", 1},
    {"matrixdata_tex", "data27", "float4", 1},
    {"gradient_tex", "data28", "float", 1},
    {"imageptr_tex", "data29", "uint4", 1},
    {"volume_media_tex", "data30", "ushort", 1},
    {"sky_cdf_tex", "data31", "float", 1},
    {"cam_response_R_tex", "data32", "float", 1},
    {"cam_response_G_tex", "data33", "float", 1},
    {"cam_response_B_tex", "data34", "float", 1},
};

const std::array<DataTextureInfo, dataTextureCount>& registeredTypes() {
    static const std::array<DataTextureInfo, dataTextureCount> types = [] {
        std::array<DataTextureInfo, dataTextureCount> list;
        for (uint32_t i = 0; i < dataTextureCount; ++i)
            registerTextureTypeName(list[i], entries[i].name, entries[i].label, entries[i].texel, false,
                                    entries[i].dimensions, 0);
        return list;
    }();
    return types;
}

// Registered before main, like the image texture types.
const auto& typesAtStartup = registeredTypes();

}  // namespace

std::span<const DataTextureInfo, dataTextureCount> dataTextureTypes() {
    (void)typesAtStartup;
    return registeredTypes();
}

}  // namespace Veltra
