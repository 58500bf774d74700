// A project saved as a package takes along what its OBJ meshes name themselves: the material libraries and
// their textures, placed beside the OBJ's entry so that the project opened from the package finds them.
#include <gtest/gtest.h>

#include <sstream>

#include "ServiceDoubles.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationUndoHistory.h"
#include "app/ProjectFileWriting.h"
#include "files/ObjFileMesh.h"
#include "foundation/FileData.h"
#include "foundation/ImageType.h"
#include "nodes/Attribute.h"
#include "nodes/ChangeManager.h"
#include "nodes/ModelTypes.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodetypes/services/FileLoaders.h"
#include "package/TarqPackage.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace Veltra;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// A PNG of 2 x 2 pixels whose first pixel is (red, 20, 30).
std::string companionPng(unsigned char red) {
    const FileDataRef<FileImage> image = createEmbeddedImageFile("rgba");
    const unsigned char pixels[16] = {red, 20, 30, 255, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
    image->settings()->attribute(A_TYPE).setInt(LDR_RGBA);
    image->settings()->attribute(A_SIZE).setInt2({2, 2});
    image->settings()->attribute(A_BUFFER).setByteArray(makeRef<ConstRefArray<unsigned char>>(pixels, 16));
    std::ostringstream out;
    EXPECT_TRUE(image->save(out, nullptr, nullptr));
    return out.str();
}

std::string companionObj(const std::string& header, const std::string& material) {
    return header + "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl " + material + "\nf 1 2 3\n";
}

class OneProjectManager : public ProjectManager {
public:
    Project* project = nullptr;
    Project* currentProject() override { return project; }
};

class ProjectPackageCompanionsTest : public ::testing::Test {
protected:
    ChangeManager changes;
    OneProjectManager projects;
    ApplicationUndoHistory history;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &history};
    testdoubles::ScriptedFileChooser chooser;
    testdoubles::ScopedFileChooser installed{&chooser};
    TempDir dir;

    std::string file(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((dir / name).parent_path());
        testsupport::writeFileBytes(dir / name, bytes);
        return (dir / name).string();
    }
    // A scene of one OBJ mesh node for each (name, OBJ file).
    std::string scene(const std::vector<std::pair<std::string, std::string>>& meshes) {
        std::string text = "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n";
        int id = 2;
        for (const auto& [name, obj] : meshes) {
            text += "  <node id='" + std::to_string(id++) + "' type='1' name='" + name + "'>\n" +
                    "   <attr name='filename' type='11'>" + obj + "</attr>\n  </node>\n";
        }
        return file("scene.vls", text + " </graph>\n</VLS2>\n");
    }
    static Node* meshNamed(ApplicationProject& project, const std::string& name) {
        std::vector<NodeItem*> items;
        project.rootGraph()->findItemsByName(name, items, true);
        return items.size() == 1 ? dynamic_cast<Node*>(items[0]) : nullptr;
    }
    static ObjFileMesh* objOf(Node& node) { return dynamic_cast<ObjFileMesh*>(node.fileData().get()); }
    static std::string text(const Node& node, AttributeId id) {
        const char* value = node.attributes().attribute(id).getString();
        return value != nullptr ? value : "";
    }
};

}  // namespace

TEST_F(ProjectPackageCompanionsTest, TheMaterialAndItsTextureAreFoundInTheOpenedPackage) {
    // The car's second library lies in a folder beside the OBJ's, and names a texture there.
    const std::string car = file("models/car/car.obj",
                                 companionObj("mtllib car.mtl\nmtllib ../shared/paint.mtl\n", "red"));
    file("models/car/car.mtl", "newmtl red\nKd 0.8 0.1 0.1\nmap_Kd tex/red.png\n");
    file("models/shared/paint.mtl", "newmtl blue\nKd 0.1 0.1 0.8\nmap_Kd ../shared/blue.png\n");
    file("models/car/tex/red.png", companionPng(200));
    file("models/shared/blue.png", companionPng(50));

    ApplicationProject project;
    ASSERT_TRUE(project.load(FileName(scene({{"car", car}})), nullptr, nullptr, nullptr));
    const FileName packagePath((dir / "car.tarq").string());
    ASSERT_TRUE(writeProjectPackage(project, packagePath, std::string()));
    EXPECT_EQ(text(*meshNamed(project, "car"), A_FILENAME), car) << "the project keeps its own file";

    {
        const RefPtr<TarqPackage> package = TarqPackage::open(packagePath, TarqPackage::READ, false);
        ASSERT_TRUE(package);
        // The OBJ sits one folder deep, as deep as its names step up out of its folder.
        for (const char* entry : {"assets/car/car.obj", "assets/car/car.mtl", "assets/car/tex/red.png",
                                  "assets/shared/paint.mtl", "assets/shared/blue.png"})
            EXPECT_TRUE(package->contains(FileName(entry))) << entry;
    }

    // Opened where the files on disk are gone.
    std::filesystem::remove_all(dir / "models");
    ApplicationProject opened;
    ASSERT_TRUE(opened.load(packagePath, nullptr, nullptr, nullptr));
    Node* mesh = meshNamed(opened, "car");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(text(*mesh, A_FILENAME), "assets/car/car.obj");
    ObjFileMesh* obj = objOf(*mesh);
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->missingFiles().empty());
    ObjMaterialList& list = obj->objMaterialList();
    ASSERT_EQ(list.materialCount(), 2u);
    EXPECT_EQ(list.records()[0].name, "red");
    EXPECT_FLOAT_EQ(list.records()[0].Kd.x, 0.8f);
    EXPECT_EQ(list.records()[1].name, "blue");

    // Each material built from the packaged records gets its texture out of the package.
    const struct {
        uint32_t index;
        const char* entry;
        unsigned char red;
    } built[] = {{0, "assets/car/tex/red.png", 200}, {1, "assets/shared/blue.png", 50}};
    for (const auto& b : built) {
        NodePin* pin = mesh->pinIx(mesh->staticPinCount() + b.index);
        ASSERT_NE(pin, nullptr);
        Node* material = list.buildMaterial(b.index, *pin, false);
        ASSERT_NE(material, nullptr);
        Node* texture = material->pin(P_DIFFUSE)->inputNode();
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->type(), NT_TEX_IMAGE);
        EXPECT_EQ(text(*texture, A_FILENAME), b.entry);
        EXPECT_EQ(FileName(text(*texture, A_PACKAGE)), packagePath);
        const auto pixels = texture->attributes().attribute(A_BUFFER).getByteArray();
        ASSERT_TRUE(pixels) << b.entry;
        EXPECT_EQ((*pixels)[0], b.red);
    }
    EXPECT_TRUE(chooser.requests.empty());
}

TEST_F(ProjectPackageCompanionsTest, MissingAndUnplaceableCompanionsAreLoggedAndTheObjStillPackaged) {
    const std::string outside = file("elsewhere/abs.mtl", "newmtl abs\n");
    const std::string boat = file("boat/hull.obj", companionObj("mtllib hull.mtl\nmtllib none.mtl\nmtllib " + outside +
                                                                   "\n",
                                                               "wood"));
    // An absolute texture goes below the OBJ's entry without its leading "/"; a relative name of that same place
    // for another file then finds its place taken.
    const std::string absolute = file("elsewhere/grain.png", "absolute");
    file("boat/" + absolute.substr(1), "relative");
    file("boat/hull.mtl", "newmtl wood\nKd 0.5 0.4 0.3\nmap_Kd gone.png\nmap_Ks " + absolute + "\nmap_Ns " +
                              absolute.substr(1) + "\n");

    ApplicationProject project;
    ASSERT_TRUE(project.load(FileName(scene({{"boat", boat}})), nullptr, nullptr, nullptr));
    const FileName packagePath((dir / "boat.tarq").string());
    LogCapture log;
    ASSERT_TRUE(writeProjectPackage(project, packagePath, std::string()));
    EXPECT_TRUE(log.contains("the material file 'none.mtl' that '" + boat + "' names was not found"));
    EXPECT_TRUE(log.contains("the material file '" + outside + "' that '" + boat + "' names is an absolute name"));
    EXPECT_TRUE(log.contains("the texture file 'gone.png' that the materials of '" + boat + "' name was not found"));

    const RefPtr<TarqPackage> package = TarqPackage::open(packagePath, TarqPackage::READ, false);
    ASSERT_TRUE(package);
    EXPECT_TRUE(package->contains(FileName("assets/hull.obj")));
    EXPECT_TRUE(package->contains(FileName("assets/hull.mtl")));
    EXPECT_FALSE(package->contains(FileName("assets/abs.mtl")));
    EXPECT_TRUE(log.contains("'" + absolute.substr(1) + "', which '" + boat + "' names, would take the place of '" +
                             absolute + "'"));
    std::string grain;
    EXPECT_TRUE(package->readTextFile(FileName("assets/" + absolute.substr(1)), grain));
    EXPECT_EQ(grain, "absolute");
}

TEST_F(ProjectPackageCompanionsTest, ObjsOfOneNameWithLibrariesOfOneNameKeepTheirOwn) {
    const std::string a = file("a/mesh.obj", companionObj("mtllib mesh.mtl\n", "m"));
    const std::string b = file("b/mesh.obj", companionObj("mtllib mesh.mtl\n", "m"));
    // Two meshes of one OBJ share its entries.
    file("a/mesh.mtl", "newmtl m\nKd 0.25 0 0\n");
    file("b/mesh.mtl", "newmtl m\nKd 0.75 0 0\n");

    ApplicationProject project;
    ASSERT_TRUE(project.load(FileName(scene({{"a", a}, {"b", b}, {"a2", a}})), nullptr, nullptr, nullptr));
    const FileName packagePath((dir / "two.tarq").string());
    ASSERT_TRUE(writeProjectPackage(project, packagePath, std::string()));

    std::filesystem::remove_all(dir / "a");
    std::filesystem::remove_all(dir / "b");
    ApplicationProject opened;
    ASSERT_TRUE(opened.load(packagePath, nullptr, nullptr, nullptr));
    const struct {
        const char* node;
        float red;
    } meshes[] = {{"a", 0.25f}, {"b", 0.75f}, {"a2", 0.25f}};
    for (const auto& m : meshes) {
        Node* mesh = meshNamed(opened, m.node);
        ASSERT_NE(mesh, nullptr) << m.node;
        ObjFileMesh* obj = objOf(*mesh);
        ASSERT_NE(obj, nullptr) << m.node;
        ASSERT_EQ(obj->objMaterialList().materialCount(), 1u) << m.node;
        EXPECT_FLOAT_EQ(obj->objMaterialList().records()[0].Kd.x, m.red) << m.node;
    }
    EXPECT_EQ(text(*meshNamed(opened, "a"), A_FILENAME), text(*meshNamed(opened, "a2"), A_FILENAME));
    EXPECT_NE(text(*meshNamed(opened, "a"), A_FILENAME), text(*meshNamed(opened, "b"), A_FILENAME));
}
