// The bundled Cornell box: the OBJ reader takes it with its material library, and the geometry keeps the
// room's published extents, a closed floor and the light quad in an opening of the ceiling, flush with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "files/ObjReader.h"

namespace {

struct CornellBox : ::testing::Test {
    ObjReadState state;
    void SetUp() override {
        const std::string folderPath = VELTRA_SAMPLES_FOLDER "/cornell_box";
        std::ifstream in(folderPath + "/cornell_box.obj", std::ios::binary);
        ASSERT_TRUE(in.is_open());
        FileName folder;
        folder.set(folderPath.c_str());
        ASSERT_EQ(parseObjFile(state, in, folder, nullptr, nullptr), kObjParseDone) << state.errorText;
    }
    const ObjMaterial& material(const std::string& name) const {
        const auto found = std::find_if(state.materials.begin(), state.materials.end(),
                                        [&](const ObjMaterial& m) { return m.name == name; });
        EXPECT_NE(found, state.materials.end()) << name;
        return *found;
    }
};

TEST_F(CornellBox, LoadsTheRoomTwoBlocksAndTheLightAsQuads) {
    // Four walls, the ceiling in four quads around the light's opening, five visible faces per block, the light.
    ASSERT_EQ(state.verticesPerPoly.size(), 19u);
    for (const int32_t count : state.verticesPerPoly) EXPECT_EQ(count, 4);
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
    for (const auto& v : state.vertices) {
        const float p[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
    }
    EXPECT_FLOAT_EQ(low[0], 0.0f);
    EXPECT_FLOAT_EQ(high[0], 556.0f);
    EXPECT_FLOAT_EQ(low[1], 0.0f);
    EXPECT_FLOAT_EQ(high[1], 548.8f);
    EXPECT_FLOAT_EQ(low[2], 0.0f);
    EXPECT_FLOAT_EQ(high[2], 559.2f);
}

TEST_F(CornellBox, WallsCarryTheirPaintsAndNoneIsAPurePrimary) {
    std::map<std::string, int> facesPerMaterial;
    for (const int32_t index : state.polyMaterialIndices) ++facesPerMaterial[state.materials.at(index).name];
    EXPECT_EQ(facesPerMaterial["red"], 1);
    EXPECT_EQ(facesPerMaterial["green"], 1);
    EXPECT_EQ(facesPerMaterial["light"], 1);
    EXPECT_EQ(facesPerMaterial["white"], 16);
    for (const char* name : {"white", "red", "green"}) {
        const Veltra::Vec3<float> kd = material(name).Kd;
        for (const float c : {kd.x, kd.y, kd.z}) {
            EXPECT_GT(c, 0.0f) << name;
            EXPECT_LT(c, 1.0f) << name;
        }
    }
    const Veltra::Vec3<float> red = material("red").Kd, green = material("green").Kd;
    EXPECT_GT(red.x, 5.0f * red.y);
    EXPECT_GT(green.y, 2.0f * green.x);
    // Only the light emits, with the radiance of a strength-20 emission shader of colour 1.
    EXPECT_EQ(material("light").Ke, (Veltra::Vec3<float>{20, 20, 20}));
    for (const char* name : {"white", "red", "green"}) EXPECT_EQ(material(name).Ke, (Veltra::Vec3<float>{0, 0, 0}));
}

TEST_F(CornellBox, RedWallIsOnTheCameraLeftAndTheLightFillsTheCeilingsOpening) {
    // Polygons are quads, so polygon p uses the indices 4p .. 4p + 3.
    for (size_t p = 0; p < state.verticesPerPoly.size(); ++p) {
        const std::string& name = state.materials.at(state.polyMaterialIndices[p]).name;
        for (size_t k = 4 * p; k < 4 * p + 4; ++k) {
            const Veltra::Vec3<float> v = state.vertices[state.polyVertexIndices[k]];
            if (name == "red") {
                EXPECT_GT(v.x, 549.0f);
            }
            if (name == "green") {
                EXPECT_EQ(v.x, 0.0f);
            }
            if (name == "light") {
                EXPECT_TRUE(v.x == 213.0f || v.x == 343.0f);
                EXPECT_TRUE(v.z == 227.0f || v.z == 332.0f);
                EXPECT_FLOAT_EQ(v.y, 548.8f);
            }
        }
    }
}

TEST_F(CornellBox, CeilingAndLightCoverTheRoofOnceWithoutOverlap) {
    // The quads at the ceiling's height tile the roof: their areas add up to the room's footprint and no white
    // one reaches into the light's rectangle, so neither a gap nor a second surface sits above the light.
    double area = 0.0;
    int lightQuads = 0;
    for (size_t p = 0; p < state.verticesPerPoly.size(); ++p) {
        float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
        bool atCeiling = true;
        for (size_t k = 4 * p; k < 4 * p + 4; ++k) {
            const Veltra::Vec3<float> v = state.vertices[state.polyVertexIndices[k]];
            atCeiling = atCeiling && v.y == 548.8f;
            low[0] = std::min(low[0], v.x), high[0] = std::max(high[0], v.x);
            low[1] = std::min(low[1], v.z), high[1] = std::max(high[1], v.z);
        }
        if (!atCeiling) continue;
        area += double(high[0] - low[0]) * double(high[1] - low[1]);
        if (state.materials.at(state.polyMaterialIndices[p]).name == "light") {
            ++lightQuads;
            continue;
        }
        const bool overlapsLight = low[0] < 343.0f && high[0] > 213.0f && low[1] < 332.0f && high[1] > 227.0f;
        EXPECT_FALSE(overlapsLight) << "ceiling quad " << p;
    }
    EXPECT_EQ(lightQuads, 1);
    EXPECT_NEAR(area, 556.0 * 559.2, 1.0);
}

}  // namespace
