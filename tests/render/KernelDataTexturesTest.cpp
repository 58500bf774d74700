// The kernel data texture table: labels in build order, device indices that differ from it, the 2-D entries
// and the sources the render side uploads.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "render/devicedata/DataTextureTable.h"

using namespace devicedata;

namespace {

TEST(KernelDataTextures, LabelsRunInBuildOrderAndIndicesCoverEverySlotOnce) {
    std::set<uint32_t> indices;
    std::set<std::string> names;
    for (uint32_t order = 0; order < kDataTextureCount; ++order) {
        const DataTextureEntry& entry = kDataTextureTable[order];
        EXPECT_EQ(entry.label, "data" + std::to_string(order + 1));
        indices.insert(entry.deviceIndex);
        names.insert(entry.name);
        EXPECT_EQ(dataTextureBuildOrder(entry.deviceIndex), order);
    }
    EXPECT_EQ(indices.size(), kDataTextureCount);
    EXPECT_EQ(*indices.rbegin(), kDataTextureCount - 1);
    EXPECT_EQ(names.size(), kDataTextureCount);
    EXPECT_EQ(dataTextureBuildOrder(kDataTextureCount), kDataTextureCount);
}

TEST(KernelDataTextures, GeometryAndVolumeEntriesSitAtTheirDeviceIndices) {
    struct Case {
        const char* name;
        uint32_t buildOrder, deviceIndex;
    } cases[] = {{"noiseperm_tex", 0, 0},      {"tri_extra_data_tex", 7, 5}, {"tri_displacement_index", 5, 6},
                 {"volume_nodes_tex", 21, 10}, {"volumes_tex", 16, 8},       {"obj_index_tex", 8, 14},
                 {"emit_matinfo_tex", 15, 21}, {"nodes_tex", 22, 22},        {"cam_response_B_tex", 33, 33}};
    for (const Case& c : cases) {
        EXPECT_STREQ(kDataTextureTable[c.buildOrder].name, c.name);
        EXPECT_EQ(kDataTextureTable[c.buildOrder].deviceIndex, c.deviceIndex) << c.name;
        EXPECT_STREQ(dataTextureAt(c.deviceIndex).name, c.name);
    }
    EXPECT_STREQ(dataTextureAt(DATA_TEX_RGB_DATA).name, "rgbdata_tex");
    EXPECT_STREQ(dataTextureAt(DATA_TEX_UV_PRIMITIVE).name, "uv_primitive_tex");
}

TEST(KernelDataTextures, ExactlyThreeTwoDimensionalTextures) {
    std::set<std::string> twoD;
    for (const DataTextureEntry& entry : kDataTextureTable) {
        EXPECT_TRUE(entry.dimensions == 1 || entry.dimensions == 2) << entry.name;
        if (entry.dimensions == 2) twoD.insert(entry.name);
    }
    EXPECT_EQ(twoD, (std::set<std::string>{"tri_displacement_tex", "volume_leaves_tex", "volume_nodes_tex"}));
}

TEST(KernelDataTextures, SourcesOfTheNonGeometryUploads) {
    struct Case {
        uint32_t index;
        DataTextureSource source;
        const char* texel;
    } cases[] = {{DATA_TEX_NOISE_PERM, DataTextureSource::NoiseTable, "int"},
                 {DATA_TEX_NODES, DataTextureSource::ShaderNodes, "ushort4"},
                 {DATA_TEX_MATINFO, DataTextureSource::MaterialInfos, "ushort"},
                 {DATA_TEX_IMAGE_PTR, DataTextureSource::ImageReferences, "uint4"},
                 {DATA_TEX_SKY_CDF, DataTextureSource::SkyDistribution, "float"},
                 {DATA_TEX_CAM_RESPONSE_G, DataTextureSource::CameraResponse, "float"}};
    for (const Case& c : cases) {
        EXPECT_EQ(dataTextureAt(c.index).source, c.source) << c.index;
        EXPECT_STREQ(dataTextureAt(c.index).texelType, c.texel) << c.index;
    }
    int geometry = 0;
    for (const DataTextureEntry& entry : kDataTextureTable)
        geometry += entry.source == DataTextureSource::CompiledGeometry ? 1 : 0;
    EXPECT_EQ(geometry, 21);
}

}  // namespace
