// The OBJ mesh resource: loading files with their MTL library, the validity rules, saving, and the geometry
// loader installed in the file loader hooks.
#include <gtest/gtest.h>

#include <sstream>

#include "FileTestHelpers.h"
#include "files/ObjFileMesh.h"
#include "foundation/FileData.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/services/FileLoaders.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace {

using namespace Veltra;
using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::writeFileBytes;

using filetest::plainFile;


std::vector<std::string> materialNames(const AttributeSet& attributes) {
    std::vector<std::string> names;
    const auto array = attributes.attribute(A_MATERIAL_NAMES).getStringArray();
    for (size_t i = 0; array && i < array->size(); ++i) names.emplace_back((*array)[i]);
    return names;
}

std::vector<int> intArray(const AttributeSet& attributes, AttributeId id) {
    const auto array = attributes.attribute(id).getIntArray();
    return array ? std::vector<int>(array->begin(), array->end()) : std::vector<int>();
}

const char* const kQuadWithTwoMaterials =
    "mtllib a.mtl\n"
    "mtllib b.mtl\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "usemtl red\nf 1 2 3\n"
    "usemtl blue\nf 1 3 4\n";

TEST(ObjFileMeshTest, LoadReadsTheGeometryAndBothMaterialLibraries) {
    TempDir dir;
    writeFileBytes(dir / "a.mtl", "newmtl red\nKd 1 0 0\n");
    writeFileBytes(dir / "b.mtl", "newmtl blue\nKd 0 0 1\n");
    writeFileBytes(dir / "quad.obj", kQuadWithTwoMaterials);
    FileDataRef<ObjFileMesh> mesh(new ObjFileMesh(plainFile(dir / "quad.obj"), ""));
    mesh->load(nullptr, nullptr);
    ASSERT_TRUE(mesh->isValid());
    const AttributeSet& attributes = *mesh->settings();
    EXPECT_EQ(attributes.attribute(A_VERTICES).getFloat3Array()->size(), 4u);
    EXPECT_EQ(intArray(attributes, A_VERTICES_PER_POLY), (std::vector<int>{3, 3}));
    const std::vector<std::string> names = materialNames(attributes);
    const std::vector<int> perFace = intArray(attributes, A_POLY_MATERIAL_INDICES);
    ASSERT_EQ(perFace.size(), 2u);
    EXPECT_EQ(names.at(perFace[0]), "red");
    EXPECT_EQ(names.at(perFace[1]), "blue");
    // The material list got the records and knows the folder of the mesh for its textures.
    ASSERT_NE(materialList(*mesh), nullptr);
    EXPECT_EQ(mesh->objMaterialList().materialCount(), 2u);
    EXPECT_EQ(mesh->objMaterialList().records()[1].Kd.z, 1.0f);
    EXPECT_EQ(mesh->objMaterialList().meshFolder(), FileName(dir.str()));
}

TEST(ObjFileMeshTest, ABadLineIsReportedAndResetsTheMeshData) {
    TempDir dir;
    writeFileBytes(dir / "good.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    FileDataRef<ObjFileMesh> mesh(new ObjFileMesh(plainFile(dir / "good.obj"), ""));
    mesh->load(nullptr, nullptr);
    ASSERT_TRUE(mesh->isValid());

    writeFileBytes(dir / "good.obj", "v 0 0 0\nv 1 2\n");
    LogCapture log;
    mesh->load(nullptr, nullptr);
    const std::string expected = "error reading " + (dir / "good.obj").string() + ": line 2: Badly formatted vertex";
    EXPECT_EQ(log.count(expected), 1) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(mesh->settings()->attribute(A_VERTICES).getFloat3Array()->size(), 0u);
    EXPECT_EQ(intArray(*mesh->settings(), A_VERTICES_PER_POLY).size(), 0u);
    EXPECT_FALSE(mesh->isValid());
}

TEST(ObjFileMeshTest, AMissingFileOrPackageGivesAnInvalidMesh) {
    TempDir dir;
    FileDataRef<ObjFileMesh> missing(new ObjFileMesh(plainFile(dir / "none.obj"), ""));
    missing->load(nullptr, nullptr);
    EXPECT_FALSE(missing->isValid());

    LogCapture log;
    FileDataRef<ObjFileMesh> packaged(
        new ObjFileMesh(PackagedFileName(FileName("mesh.obj"), FileName((dir / "none.vlsp").string())), ""));
    packaged->load(nullptr, nullptr);
    EXPECT_TRUE(log.contains("Failed to find package \"" + (dir / "none.vlsp").string() + "\""));
    EXPECT_FALSE(packaged->isValid());
}

// One case of the validity rules: the arrays set and the expected error line (empty when valid).
struct ValidityCase {
    const char* label;
    std::vector<int> verticesPerPoly;
    size_t vertexCount;
    std::vector<int> polyVertexIndices;
    std::vector<const char*> materialNames;
    std::vector<int> polyMaterialIndices;
    std::vector<const char*> objectNames;
    std::vector<int> polyObjectIndices;
    const char* error;
};

TEST(ObjFileMeshTest, ValidityRulesRejectInconsistentMeshData) {
    const std::vector<ValidityCase> cases = {
        {"valid without names", {3}, 3, {0, 1, 2}, {}, {}, {}, {}, ""},
        {"valid with names", {3, 3}, 3, {0, 1, 2, 0, 1, 2}, {"m"}, {0, 0}, {"o"}, {0, 0}, ""},
        {"no polygon", {}, 3, {}, {}, {}, {}, {}, "a valid mesh contains at least 1 polygon"},
        {"no vertex", {3}, 0, {0, 1, 2}, {}, {}, {}, {}, "a valid mesh needs vertices"},
        {"five corners for two faces", {3, 3}, 3, {0, 1, 2, 0, 1}, {}, {}, {}, {},
         "each polygon needs at least 3 vertices (triangle)"},
        {"names without indices", {3}, 3, {0, 1, 2}, {"m"}, {}, {}, {},
         "if materials names are given, each polygon needs to have a material index"},
        {"indices without names", {3}, 3, {0, 1, 2}, {}, {0}, {}, {},
         "poly material indices are specified but we don't have materials names"},
        {"object names without indices", {3}, 3, {0, 1, 2}, {}, {}, {"o"}, {},
         "if object names are given, each polygon needs to have an object index"},
        {"object indices without names", {3}, 3, {0, 1, 2}, {}, {}, {}, {0},
         "poly object indices are specified but we don't have object names"},
    };
    for (const ValidityCase& c : cases) {
        SCOPED_TRACE(c.label);
        FileDataRef<ObjFileMesh> mesh(new ObjFileMesh(PackagedFileName(), ""));
        AttributeSet& s = *mesh->settings();
        const std::vector<Vec3<float>> vertices(c.vertexCount, Vec3<float>{0, 0, 0});
        s.attribute(A_VERTICES).setFloat3Array(makeRef<ConstRefArray<Vec3<float>>>(vertices.data(), vertices.size()));
        const auto ints = [](const std::vector<int>& v) { return makeRef<ConstRefArray<int>>(v.data(), v.size()); };
        const auto texts = [](const std::vector<const char*>& v) {
            return makeRef<ConstRefArray<char const*>>(v.data(), v.size());
        };
        s.attribute(A_VERTICES_PER_POLY).setIntArray(ints(c.verticesPerPoly));
        s.attribute(A_POLY_VERTEX_INDICES).setIntArray(ints(c.polyVertexIndices));
        s.attribute(A_MATERIAL_NAMES).setStringArray(texts(c.materialNames));
        s.attribute(A_POLY_MATERIAL_INDICES).setIntArray(ints(c.polyMaterialIndices));
        s.attribute(A_OBJECT_NAMES).setStringArray(texts(c.objectNames));
        s.attribute(A_POLY_OBJECT_INDICES).setIntArray(ints(c.polyObjectIndices));
        LogCapture log;
        const bool valid = mesh->isValid();
        EXPECT_EQ(valid, *c.error == '\0');
        if (*c.error != '\0') {
            EXPECT_EQ(log.count(c.error), 1) << ::testing::PrintToString(log.lines());
        }
    }
}

FileDataRef<ObjFileMesh> loadedTriangle(const TempDir& dir) {
    writeFileBytes(dir / "tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvn 0 1 0\nvn 1 0 0\nf 1 2 3\n");
    FileDataRef<ObjFileMesh> mesh(new ObjFileMesh(plainFile(dir / "tri.obj"), ""));
    mesh->load(nullptr, nullptr);
    return mesh;
}

TEST(ObjFileMeshTest, SaveWritesTheTextThatReadsBackAndResetsTheMaterials) {
    TempDir dir;
    FileDataRef<ObjFileMesh> mesh = loadedTriangle(dir);
    ASSERT_TRUE(mesh->isValid());
    // Normals without index array: the writer pairs them with the corners.
    mesh->settings()->attribute(A_POLY_NORMAL_INDICES).setIntArray(makeRef<ConstRefArray<int>>(nullptr, 0));
    std::ostringstream out;
    ASSERT_TRUE(mesh->save(out, nullptr, nullptr));
    EXPECT_NE(out.str().find("\nf 1//1 2//2 3//3\n"), std::string::npos) << out.str();
    EXPECT_FALSE(mesh->settings()->attribute(A_OBJIMP_IMPORT_MATERIALS).getBool());
    EXPECT_EQ(mesh->objMaterialList().materialCount(), 1u);
    EXPECT_TRUE(mesh->objMaterialList().meshFolder().isEmpty());

    writeFileBytes(dir / "again.obj", out.str());
    FileDataRef<ObjFileMesh> again(new ObjFileMesh(plainFile(dir / "again.obj"), ""));
    again->load(nullptr, nullptr);
    ASSERT_TRUE(again->isValid());
    EXPECT_EQ(intArray(*again->settings(), A_POLY_VERTEX_INDICES), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(intArray(*again->settings(), A_POLY_NORMAL_INDICES), (std::vector<int>{0, 1, 2}));
}

TEST(ObjFileMeshTest, AFailedSaveLeavesTheResourceAsItWas) {
    TempDir dir;
    FileDataRef<ObjFileMesh> mesh = loadedTriangle(dir);
    ASSERT_TRUE(mesh->isValid());
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    LogCapture log;
    EXPECT_FALSE(mesh->save(broken, nullptr, nullptr));
    EXPECT_TRUE(log.contains("failed to stream mesh file \"" + (dir / "tri.obj").string() + "\""));
    EXPECT_TRUE(mesh->settings()->attribute(A_OBJIMP_IMPORT_MATERIALS).getBool());
    EXPECT_EQ(mesh->objMaterialList().meshFolder(), FileName(dir.str()));

    FileDataRef<ObjFileMesh> empty(new ObjFileMesh(PackagedFileName(), ""));
    std::ostringstream out;
    EXPECT_FALSE(empty->save(out, nullptr, nullptr));
    EXPECT_TRUE(log.contains("geometry attributes are invalid and can't be exported"));
    EXPECT_TRUE(out.str().empty());
}

TEST(GeometryFileLoaderTest, TheSuffixChoosesTheFormatWithoutRegardToCase) {
    TempDir dir;
    writeFileBytes(dir / "X.OBJ", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const FileDataRef<FileMesh> mesh = loadGeometryFile(plainFile(dir / "X.OBJ"), "", nullptr, true);
    ASSERT_TRUE(mesh);
    EXPECT_NE(dynamic_cast<ObjFileMesh*>(mesh.get()), nullptr);
    EXPECT_TRUE(FileData::isRegistered(plainFile(dir / "X.OBJ"), ""));
    // Reuse gives the registered resource; without reuse a fresh one replaces it.
    EXPECT_EQ(loadGeometryFile(plainFile(dir / "X.OBJ"), "", nullptr, true).get(), mesh.get());
    const FileDataRef<FileMesh> fresh = loadGeometryFile(plainFile(dir / "X.OBJ"), "", nullptr, false);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.get(), mesh.get());
    EXPECT_EQ(FileData::find(plainFile(dir / "X.OBJ"), "").get(), fresh.get());

    LogCapture log;
    EXPECT_FALSE(loadGeometryFile(plainFile(dir / "noSuffix"), "", nullptr, true));
    EXPECT_TRUE(log.contains("Unsupported geometry file format ''.")) << ::testing::PrintToString(log.lines());
    log.clear();
    EXPECT_FALSE(loadGeometryFile(plainFile(dir / "archive.abc"), "", nullptr, true));
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
}

TEST(GeometryFileLoaderTest, AnInvalidFileIsNotRegisteredAndEmbeddedMeshesAreEmpty) {
    TempDir dir;
    writeFileBytes(dir / "bad.obj", "f 1 2 3\n");
    EXPECT_FALSE(loadGeometryFile(plainFile(dir / "bad.obj"), "", nullptr, true));
    EXPECT_FALSE(FileData::isRegistered(plainFile(dir / "bad.obj"), ""));

    const FileDataRef<FileMesh> embedded = createEmbeddedMeshFile();
    ASSERT_TRUE(embedded);
    EXPECT_NE(dynamic_cast<ObjFileMesh*>(embedded.get()), nullptr);
    EXPECT_TRUE(embedded->name().file.isEmpty());
    EXPECT_FALSE(FileData::isRegistered(embedded->name(), ""));
}

}  // namespace
