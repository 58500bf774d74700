// The OBJ text writer: face word forms, lines written only on a change, the round trip through the reader,
// and refused or failed saves that leave the old file in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "FileTestHelpers.h"
#include "files/ObjReader.h"
#include "files/ObjWriter.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace {

using V3 = Veltra::Vec3<float>;

using filetest::toVector;

// Failure is only recorded, not fatal, so the caller still gets whatever was written and can show
// it.
std::string writeText(const ObjMeshArrays& mesh) {
    std::ostringstream out;
    EXPECT_TRUE(writeObjText(mesh, out));
    return out.str();
}

// One triangle is written four times while its arrays are filled and emptied. Indices count from 0
// in memory and from 1 in the file, so corners 0, 1, 2 become "f 1 2 3". A normal without a
// texture coordinate leaves the middle part empty, as in "1//1".
TEST(ObjWriterTest, FaceWordForms) {
    const std::vector<V3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<int32_t> counts{3}, corners{0, 1, 2};
    ObjMeshArrays mesh;
    mesh.vertices = points;
    mesh.verticesPerPoly = counts;
    mesh.polyVertexIndices = corners;
    EXPECT_EQ(writeText(mesh), "v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2 3\n");
    mesh.normals = points;
    mesh.polyNormalIndices = corners;
    EXPECT_NE(writeText(mesh).find("f 1//1 2//2 3//3\n"), std::string::npos);
    mesh.uvws = points;
    mesh.polyUvwIndices = corners;
    EXPECT_NE(writeText(mesh).find("f 1/1/1 2/2/2 3/3/3\n"), std::string::npos);
    // Only the indices are emptied; the normals themselves stay in the mesh. The index array
    // therefore decides whether a face word has a normal part.
    mesh.polyNormalIndices = {};
    EXPECT_NE(writeText(mesh).find("f 1/1 2/2 3/3\n"), std::string::npos);
}

// A default stream keeps six significant digits, so 1234567 is written as 1.23457e+06 and loses
// its last digits. 1e6 also turns to exponent form, because its exponent reaches the precision of
// six. Without faces the text ends after the blank line.
TEST(ObjWriterTest, NumbersUseTheStreamDefaults) {
    const std::vector<V3> points{{-0.25f, 1e6f, 1234567.0f}};
    ObjMeshArrays mesh;
    mesh.vertices = points;
    EXPECT_EQ(writeText(mesh), "v -0.25 1e+06 1.23457e+06\n\n");
}

TEST(ObjWriterTest, StateLinesOnlyOnAChangeAndRoundTrip) {
    const std::vector<V3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}};
    const std::vector<V3> uvs{{0, 0, 0}, {1, 0.5f, 0}};
    // The counts cut the ten corners into {0, 1, 2}, {0, 1, 3, 2} and {1, 3, 2}; the texture
    // corners below are cut the same way.
    const std::vector<int32_t> counts{3, 4, 3}, corners{0, 1, 2, 0, 1, 3, 2, 1, 3, 2};
    const std::vector<int32_t> uvCorners{0, 1, 1, 0, 0, 1, 1, 1, 1, 0};
    // Each array repeats a value on neighbouring faces. Materials 0, 0, 1 must give "usemtl red"
    // once, before the first face, and "usemtl blue" before the third; smoothing 2, 2 must give a
    // single "s 2".
    const std::vector<int32_t> materials{0, 0, 1}, objects{1, 0, 0}, smooth{-1, 2, 2};
    const std::vector<std::string> materialNames{"red", "blue"}, objectNames{"body", "head"};
    ObjMeshArrays mesh;
    mesh.vertices = points;
    mesh.uvws = uvs;
    mesh.verticesPerPoly = counts;
    mesh.polyVertexIndices = corners;
    mesh.polyUvwIndices = uvCorners;
    mesh.polyMaterialIndices = materials;
    mesh.materialNames = materialNames;
    mesh.polyObjectIndices = objects;
    mesh.objectNames = objectNames;
    mesh.smoothGroups = smooth;
    const std::string text = writeText(mesh);
    EXPECT_NE(text.find("\nusemtl red\ng head\ns -1\nf 1/1 2/2 3/2\ng body\ns 2\nf 1/1 2/1 4/2 3/2\nusemtl blue\n"
                        "f 2/2 4/2 3/1\n"),
              std::string::npos)
        << text;

    ObjReadState state;
    // Set before parsing, since the smoothing groups of the parsed state are compared with the
    // written ones at the end.
    state.smoothGroupsAsBoundaries = true;
    std::istringstream in(text);
    ASSERT_EQ(parseObjFile(state, in, FileName(), nullptr, nullptr), 0);
    EXPECT_EQ(toVector(state.vertices), points);
    EXPECT_EQ(toVector(state.uvws), uvs);
    EXPECT_EQ(toVector(state.verticesPerPoly), counts);
    EXPECT_EQ(toVector(state.polyVertexIndices), corners);
    EXPECT_EQ(toVector(state.polyUvwIndices), uvCorners);
    EXPECT_EQ(toVector(state.polyMaterialIndices), (std::vector<int32_t>{0, 0, 1}));
    // The reader numbers objects in the order it meets them. "head" comes first in the text and
    // becomes 0, so the written 1, 0, 0 returns as 0, 1, 1 and the names change places. Each face
    // still has its own object name.
    EXPECT_EQ(toVector(state.polyObjectIndices), (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(state.objectNames, (std::vector<std::string>{"head", "body"}));
    EXPECT_EQ(toVector(state.smoothGroups), smooth);
}

TEST(ObjWriterTest, InconsistentArraysAreRefusedAndTheOldFileStays) {
    const std::vector<V3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three vertices allow indices 0 to 2, so 3 is out of range; two corners are too few for a
    // face of three.
    const std::vector<int32_t> counts{3}, corners{0, 1, 2}, badCorners{0, 1, 3}, shortCorners{0, 1};
    const std::vector<int32_t> badMaterial{2};
    const std::vector<std::string> names{"a"};
    testsupport::TempDir dir;
    const std::string path = (dir / "mesh.obj").string();
    ObjMeshArrays good;
    good.vertices = points;
    good.verticesPerPoly = counts;
    good.polyVertexIndices = corners;
    // A good save comes first, so that each refused save has an old file it could damage.
    ASSERT_TRUE(saveObjFile(good, path));
    const std::string before = testsupport::readFileBytes(path);
    EXPECT_EQ(before, "v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2 3\n");

    // Each copy differs from the good mesh in one respect. In the last, material index 2 points
    // past a list of one name.
    ObjMeshArrays outOfRange = good, tooShort = good, badPerFace = good;
    outOfRange.polyVertexIndices = badCorners;
    tooShort.polyVertexIndices = shortCorners;
    badPerFace.materialNames = names;
    badPerFace.polyMaterialIndices = badMaterial;
    for (const ObjMeshArrays& bad : {outOfRange, tooShort, badPerFace}) {
        testsupport::LogCapture log;
        EXPECT_FALSE(saveObjFile(bad, path));
        EXPECT_TRUE(log.contains("failed to stream mesh file \"" + path + "\""));
        EXPECT_EQ(testsupport::readFileBytes(path), before);
    }
    // The folder must hold the mesh file and nothing else, so a refused save may not leave a
    // partial or temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
