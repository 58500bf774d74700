// The data texture reference types: every one is declared by the module, with the texel layout it is read as.
#include "DeviceFixture.h"

#include <cstring>

#include "devices/DataTextureTypes.h"

using namespace Veltra;

namespace {

TEST(DataTextureTypes, DescribeTheirTexelsAndDimensions) {
    // The rows spot-check eight slots. A label is "data" plus the slot number plus one, so slot 0
    // is data1 and slot 33 is data34. The texel size covers all channels: formats 10, 3 and 32
    // take 4 bytes a channel and format 2 takes 2, so bvh_tex has 4 x 4 = 16 bytes and nodes_tex 4
    // x 2 = 8.
    const auto types = dataTextureTypes();
    struct Case {
        uint32_t slot;
        const char* name;
        const char* label;
        uint32_t format, channels, texelSize, dimensions;
    };
    for (const Case& c : {Case{0, "noiseperm_tex", "data1", 10, 1, 4, 1}, Case{1, "bvh_tex", "data2", 32, 4, 16, 1},
                          Case{6, "tri_displacement_tex", "data7", 2, 1, 2, 2},
                          Case{17, "volume_leaves_tex", "data18", 32, 1, 4, 2},
                          Case{21, "volume_nodes_tex", "data22", 3, 1, 4, 2},
                          Case{22, "nodes_tex", "data23", 2, 4, 8, 1}, Case{28, "imageptr_tex", "data29", 3, 4, 16, 1},
                          Case{33, "cam_response_B_tex", "data34", 32, 1, 4, 1}}) {
        const DataTextureInfo& info = types[c.slot];
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(info.name, c.name);
        EXPECT_STREQ(info.label, c.label);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.texelSize, c.texelSize);
        EXPECT_EQ(info.dimensions, c.dimensions);
        EXPECT_FALSE(info.normalizedRead);
    }
    // The slots without a row above are at least held to a texel size that isn't zero.
    for (const DataTextureInfo& info : types) EXPECT_NE(info.texelSize, 0u) << info.name;
}

TEST_F(DeviceTest, EveryDataTextureIsDeclaredByTheModule) {
    CudaDevice& device = boundDevice();
    ASSERT_TRUE(loadTestModule(device));
    for (const DataTextureInfo& info : dataTextureTypes()) {
        // A fresh reference for each type, so that nothing found for one carries over to the next
        // lookup.
        KernelTexture texture;
        texture.type = info;
        EXPECT_TRUE(device.findTexture(texture)) << info.name;
    }
}

}  // namespace
