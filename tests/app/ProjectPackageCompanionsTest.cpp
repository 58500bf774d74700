// A project saved as a package takes along what its OBJ meshes name themselves: the material libraries and
// their textures, placed beside the OBJ's entry so that the project opened from the package finds them.
#include "ProjectPackageFixture.h"
#include "app/ProjectFileWriting.h"
#include "nodes/NodePin.h"
#include "package/TarqPackage.h"
#include "testsupport/LogCapture.h"

using namespace projectpackagetest;
using testsupport::LogCapture;

namespace {

// Builds small scenes of OBJ mesh nodes on disk, saves them with writeProjectPackage and checks
// what the package then holds. scene() writes the document while file() writes the OBJ, library
// and texture bytes, and the full OBJ paths returned by file() become the nodes' file names. The
// result is checked from two sides: by the entries of the package itself, and by loading the
// package as a project after the source folders are deleted. Distinct colours and bytes tell the
// files apart, so a companion that ended up under the wrong name shows as a wrong value.
class ProjectPackageCompanionsTest : public ProjectPackageFixture {
protected:
    // A scene of one OBJ mesh node for each (name, OBJ file).
    std::string scene(const std::vector<std::pair<std::string, std::string>>& meshes) {
        std::string text = "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n";
        // The graph has id 1, so the nodes count up from 2: three meshes get the ids 2, 3 and 4.
        int id = 2;
        for (const auto& [name, obj] : meshes) {
            // Name and path go into the XML unescaped, so neither may hold a quote, an ampersand
            // or an angle bracket.
            text += "  <node id='" + std::to_string(id++) + "' type='1' name='" + name + "'>\n" +
                    "   <attr name='filename' type='11'>" + obj + "</attr>\n  </node>\n";
        }
        return file("scene.vls", text + " </graph>\n</VLS2>\n");
    }
};

}  // namespace

TEST_F(ProjectPackageCompanionsTest, TheMaterialAndItsTextureAreFoundInTheOpenedPackage) {
    // The car's second library lies in a folder beside the OBJ's, and names a texture there.
    const std::string car = file("models/car/car.obj",
                                 companionObj("mtllib car.mtl\nmtllib ../shared/paint.mtl\n", "red"));
    file("models/car/car.mtl", "newmtl red\nKd 0.8 0.1 0.1\nmap_Kd tex/red.png\n");
    // From models/car as from models/shared, ../shared/blue.png leads to models/shared/blue.png,
    // so the name resolves alike against the OBJ's folder and the library's.
    file("models/shared/paint.mtl", "newmtl blue\nKd 0.1 0.1 0.8\nmap_Kd ../shared/blue.png\n");
    // The red values 200 and 50 identify the two textures when their pixels are read back below.
    file("models/car/tex/red.png", companionPng(200));
    file("models/shared/blue.png", companionPng(50));

    ApplicationProject project;
    ASSERT_TRUE(project.load(FileName(scene({{"car", car}})), nullptr, nullptr, nullptr));
    const FileName packagePath((dir / "car.tarq").string());
    ASSERT_TRUE(writeProjectPackage(project, packagePath, std::string()));
    EXPECT_EQ(text(*nodeNamed(project, "car"), A_FILENAME), car) << "the project keeps its own file";

    {
        // The scope drops this reference to the package before the project is loaded from the same
        // file.
        const RefPtr<TarqPackage> package = TarqPackage::open(packagePath, TarqPackage::READ, false);
        ASSERT_TRUE(package);
        // The OBJ sits one folder deep, as deep as its names step up out of its folder.
        for (const char* entry : {"assets/car/car.obj", "assets/car/car.mtl", "assets/car/tex/red.png",
                                  "assets/shared/paint.mtl", "assets/shared/blue.png"})
            EXPECT_TRUE(package->contains(FileName(entry))) << entry;
    }

    // Opened where the files on disk are gone.
    std::filesystem::remove_all(dir / "models");
    // Nothing can be read from the old paths any more, so whatever loads from here on came out of
    // the package.
    ApplicationProject opened;
    ASSERT_TRUE(opened.load(packagePath, nullptr, nullptr, nullptr));
    Node* mesh = nodeNamed(opened, "car");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(text(*mesh, A_FILENAME), "assets/car/car.obj");
    ObjFileMesh* obj = objOf(*mesh);
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->missingFiles().empty());
    ObjMaterialList& list = obj->objMaterialList();
    // Both libraries contribute, in the order of the mtllib lines: "red" is record 0 and "blue"
    // record 1. The face uses only "red", so the list also holds materials that no face names.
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
        // The material pins follow the static ones in record order, so record 1 belongs to pin
        // staticPinCount() + 1.
        NodePin* pin = mesh->pinIx(mesh->staticPinCount() + b.index);
        ASSERT_NE(pin, nullptr);
        Node* material = list.buildMaterial(b.index, *pin, false);
        ASSERT_NE(material, nullptr);
        Node* texture = material->pin(P_DIFFUSE)->inputNode();
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->type(), NT_TEX_IMAGE);
        EXPECT_EQ(text(*texture, A_FILENAME), b.entry);
        // The entry name alone doesn't say which file it lies in, so the texture node has to carry
        // the package as well.
        EXPECT_EQ(FileName(text(*texture, A_PACKAGE)), packagePath);
        const auto pixels = texture->attributes().attribute(A_BUFFER).getByteArray();
        ASSERT_TRUE(pixels) << b.entry;
        // Byte 0 is the red of the first pixel as companionPng() wrote it; swapped textures would
        // give 50 where 200 is expected.
        EXPECT_EQ((*pixels)[0], b.red);
    }
    // The fixture's scripted chooser records each request, so an entry here would mean that
    // loading had asked the user for a file.
    EXPECT_TRUE(chooser.requests.empty());
}

TEST_F(ProjectPackageCompanionsTest, MissingAndUnplaceableCompanionsAreLoggedAndTheObjStillPackaged) {
    // This library exists on disk, so it is left out for its absolute name and not because it
    // can't be found.
    const std::string outside = file("elsewhere/abs.mtl", "newmtl abs\n");
    const std::string boat = file("boat/hull.obj", companionObj("mtllib hull.mtl\nmtllib none.mtl\nmtllib " + outside +
                                                                   "\n",
                                                               "wood"));
    // An absolute texture goes below the OBJ's entry without its leading "/"; a relative name of that same place
    // for another file then finds its place taken.
    const std::string absolute = file("elsewhere/grain.png", "absolute");
    // If the temporary folder were /tmp/t, the absolute texture would be
    // /tmp/t/elsewhere/grain.png and this file boat/tmp/t/elsewhere/grain.png. Both then aim at
    // the entry assets/tmp/t/elsewhere/grain.png.
    file("boat/" + absolute.substr(1), "relative");
    file("boat/hull.mtl", "newmtl wood\nKd 0.5 0.4 0.3\nmap_Kd gone.png\nmap_Ks " + absolute + "\nmap_Ns " +
                              absolute.substr(1) + "\n");

    ApplicationProject project;
    ASSERT_TRUE(project.load(FileName(scene({{"boat", boat}})), nullptr, nullptr, nullptr));
    const FileName packagePath((dir / "boat.tarq").string());
    // Capturing starts after the load, so the messages checked below come from writing the package
    // and not from opening the scene.
    LogCapture log;
    ASSERT_TRUE(writeProjectPackage(project, packagePath, std::string()));
    EXPECT_TRUE(log.contains("the material file 'none.mtl' that '" + boat + "' names was not found"));
    EXPECT_TRUE(log.contains("the material file '" + outside + "' that '" + boat + "' names is an absolute name"));
    EXPECT_TRUE(log.contains("the texture file 'gone.png' that the materials of '" + boat + "' name was not found"));

    const RefPtr<TarqPackage> package = TarqPackage::open(packagePath, TarqPackage::READ, false);
    ASSERT_TRUE(package);
    // No companion that is packaged steps up out of the OBJ's folder, so the OBJ lies directly in
    // assets, unlike assets/car/car.obj in the test above.
    EXPECT_TRUE(package->contains(FileName("assets/hull.obj")));
    EXPECT_TRUE(package->contains(FileName("assets/hull.mtl")));
    EXPECT_FALSE(package->contains(FileName("assets/abs.mtl")));
    EXPECT_TRUE(log.contains("'" + absolute.substr(1) + "', which '" + boat + "' names, would take the place of '" +
                             absolute + "'"));
    std::string grain;
    // The contents are plain words instead of images, so the bytes of the entry tell which of the
    // two files took the place.
    EXPECT_TRUE(package->readTextFile(FileName("assets/" + absolute.substr(1)), grain));
    EXPECT_EQ(grain, "absolute");
}

TEST_F(ProjectPackageCompanionsTest, ObjsOfOneNameWithLibrariesOfOneNameKeepTheirOwn) {
    // The two OBJ files have the same name and the same bytes, and so do the names of their
    // libraries. Only Kd differs, which makes it the one sign of which library a mesh got.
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
    // If the second mesh.mtl had replaced the first or been dropped for it, "a" and "b" would show
    // the same red.
    for (const auto& m : meshes) {
        Node* mesh = nodeNamed(opened, m.node);
        ASSERT_NE(mesh, nullptr) << m.node;
        ObjFileMesh* obj = objOf(*mesh);
        ASSERT_NE(obj, nullptr) << m.node;
        ASSERT_EQ(obj->objMaterialList().materialCount(), 1u) << m.node;
        EXPECT_FLOAT_EQ(obj->objMaterialList().records()[0].Kd.x, m.red) << m.node;
    }
    // "a" and "a2" name one file on disk and so share one entry, while "b" needs an entry of its
    // own despite the equal file name.
    EXPECT_EQ(text(*nodeNamed(opened, "a"), A_FILENAME), text(*nodeNamed(opened, "a2"), A_FILENAME));
    EXPECT_NE(text(*nodeNamed(opened, "a"), A_FILENAME), text(*nodeNamed(opened, "b"), A_FILENAME));
}
