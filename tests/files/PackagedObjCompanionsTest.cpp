// An OBJ inside a package finds its material libraries and their textures as entries beside its own entry,
// and never reads a file outside the package, whatever its names say.
#include <gtest/gtest.h>

#include <sstream>

#include "SceneFixture.h"
#include "ServiceDoubles.h"
#include "files/ObjCompanionFiles.h"
#include "files/ObjFileMesh.h"
#include "foundation/FileData.h"
#include "foundation/ImageType.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodetypes/services/FileLoaders.h"
#include "package/TarqPackage.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace {

using namespace Veltra;
using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::writeFileBytes;

// A PNG of 2 x 2 pixels whose first pixel is (10, 20, 30).
std::string smallPng() {
    const FileDataRef<FileImage> image = createEmbeddedImageFile("rgba");
    const unsigned char pixels[16] = {10, 20, 30, 255, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
    image->settings()->attribute(A_TYPE).setInt(LDR_RGBA);
    image->settings()->attribute(A_SIZE).setInt2({2, 2});
    image->settings()->attribute(A_BUFFER).setByteArray(makeRef<ConstRefArray<unsigned char>>(pixels, 16));
    std::ostringstream out;
    EXPECT_TRUE(image->save(out, nullptr, nullptr));
    return out.str();
}

const char* const kRedLibrary = "newmtl red\nKd 0.8 0.1 0.1\nmap_Kd ../tex/wood.png\n";

// A triangle using material "red", after the given header lines.
std::string triangleObj(const std::string& header) {
    return header + "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";
}

class PackagedObjCompanionsTest : public nodetypes_test::SceneTest {
protected:
    TempDir dir;
    testdoubles::ScriptedFileChooser chooser;
    testdoubles::ScopedFileChooser installed{&chooser};
    inline static const NodePinInfo kMaterialPin{P_UNKNOWN, PT_MATERIAL, "Material", "Material", "", NT_UNKNOWN, 0,
                                                 NodePinInfo::kNeverDropped};
    Node* holder = add(NT_GEO_MESH);
    NodePin* materialPin = holder->addDynamicPin(kMaterialPin, "Material", false, false);

    FileName packagePath() const { return FileName((dir / "scene.tarq").string()); }

    void writePackage(const std::vector<std::pair<std::string, std::string>>& entries) {
        RefPtr<TarqPackage> package = TarqPackage::open(packagePath(), TarqPackage::WRITE, false);
        ASSERT_TRUE(package);
        for (const auto& [name, bytes] : entries)
            ASSERT_TRUE(package->writeFile(FileName(name), bytes.data(), bytes.size()));
        ASSERT_TRUE(package->close());
    }
    FileDataRef<ObjFileMesh> loadPackaged(const std::string& entry) {
        FileDataRef<ObjFileMesh> mesh(new ObjFileMesh(PackagedFileName(FileName(entry), packagePath()), ""));
        mesh->load(nullptr, nullptr);
        return mesh;
    }
    NodePin& texturePin() {
        Node* material = materialPin->createNode(NT_MAT_DIFFUSE, 3, "", false, false, {0, 0});
        return *material->pin(P_DIFFUSE);
    }
};

TEST(ObjCompanionEntryTest, NamesResolveBesideTheEntryAndNeverOutOfThePackage) {
    const FileName obj("assets/car/mesh.obj");
    struct Row {
        const char* name;
        bool texture;
        const char* entry;  // "" for none
    } rows[] = {
        {"mesh.mtl", false, "assets/car/mesh.mtl"},
        {"../mats/mesh.mtl", false, "assets/mats/mesh.mtl"},
        {"sub\\mesh.mtl", false, "assets/car/sub/mesh.mtl"},
        {"/abs/mesh.mtl", false, ""},
        {"../../../up.mtl", false, ""},
        {"", false, ""},
        // Textures drop leading separators and spaces, as the search beside a mesh on disk does.
        {" /tex/wood.png", true, "assets/car/tex/wood.png"},
        {"../../wood.png", true, "wood.png"},
        {"../../../wood.png", true, ""},
        {"C:\\textures\\wood.png", true, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(packagedObjCompanionEntry(obj, row.name, row.texture), FileName(row.entry)) << row.name;
}

TEST_F(PackagedObjCompanionsTest, TheLibraryAndItsTextureAreFoundBesideTheEntry) {
    // The library line comes after more text than the reader buffers at once, so the OBJ's stream is read on
    // after the library's stream has been read from the same package.
    const std::string padding = "# " + std::string(40000, 'x') + "\n";
    writePackage({{"assets/car/mesh.obj", triangleObj(padding + "mtllib ../mats/mesh.mtl\n")},
                  {"assets/mats/mesh.mtl", kRedLibrary},
                  {"assets/tex/wood.png", smallPng()}});
    LogCapture log;
    const FileDataRef<ObjFileMesh> mesh = loadPackaged("assets/car/mesh.obj");
    ASSERT_TRUE(mesh->isValid());
    EXPECT_TRUE(mesh->missingFiles().empty());
    ObjMaterialList& list = mesh->objMaterialList();
    ASSERT_EQ(list.materialCount(), 1u);
    EXPECT_EQ(list.records()[0].name, "red");
    EXPECT_FLOAT_EQ(list.records()[0].Kd.x, 0.8f);

    std::string name = list.records()[0].diffuseMap;
    Node* texture = list.createImageTexture(texturePin(), name, 1.0f);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(texture->attributes().attribute(A_FILENAME).getString()), "assets/tex/wood.png");
    EXPECT_EQ(FileName(texture->attributes().attribute(A_PACKAGE).getString()), packagePath());
    EXPECT_EQ(name, "../tex/wood.png") << "the name keeps finding the entry";
    const auto pixels = texture->attributes().attribute(A_BUFFER).getByteArray();
    ASSERT_TRUE(pixels);
    EXPECT_EQ((*pixels)[0], 10);
    EXPECT_TRUE(chooser.requests.empty());
}

TEST_F(PackagedObjCompanionsTest, NamesOutsideThePackageReadNothingFromTheDisk) {
    // Beside the package file and at an absolute path lie real libraries and textures that must not be read.
    writeFileBytes(dir / "outside.mtl", kRedLibrary);
    writeFileBytes(dir / "wood.png", smallPng());
    const std::string absolute = (dir / "outside.mtl").string();
    writePackage({{"mesh.obj", triangleObj("mtllib ../outside.mtl\nmtllib " + absolute + "\nmtllib none.mtl\n")}});
    const FileDataRef<ObjFileMesh> mesh = loadPackaged("mesh.obj");
    ASSERT_TRUE(mesh->isValid());
    const std::string package = packagePath().getFullString();
    EXPECT_EQ(mesh->missingFiles(), (std::vector<std::string>{package + "::../outside.mtl", package + "::" + absolute,
                                                              package + "::none.mtl"}));
    ASSERT_EQ(mesh->objMaterialList().materialCount(), 1u);
    EXPECT_FLOAT_EQ(mesh->objMaterialList().records()[0].Kd.x, 0.7f) << "the reader's default record";

    // A texture the package lacks is asked for, not taken from the disk by its name.
    ObjMaterialList& list = mesh->objMaterialList();
    for (const std::string& name : {(dir / "wood.png").string(), std::string("../wood.png")}) {
        std::string asked = name;
        EXPECT_EQ(list.createImageTexture(texturePin(), asked, 1.0f), nullptr) << name;
    }
    EXPECT_EQ(chooser.requests.size(), 2u);
}

}  // namespace
