// A packaged project saved as a package takes along the files that live inside packages: those of its own
// package (a mesh, an image, an OBJ with its material library and texture beside it) and those of another
// package, so that the new package opens whole once the old ones are gone. Saving onto its own package keeps
// every entry; a packaged file gone since the project was opened is logged and the rest is packaged.
#include <filesystem>
#include <map>
#include <string>

#include "ProjectPackageFixture.h"
#include "app/ProjectFileWriting.h"
#include "nodes/NodePin.h"
#include "package/TarqPackage.h"
#include "testsupport/LogCapture.h"

using namespace projectpackagetest;
using testsupport::LogCapture;

namespace {

using Entries = std::map<std::string, std::string>;

class ProjectPackageRepackTest : public ProjectPackageFixture {
protected:
    FileName own{(dir / "own.tarq").string()};
    FileName other{(dir / "other.tarq").string()};
    Entries ownEntries;

    void SetUp() override {
        // The image "stone" lives in another package, under the entry name of the own package's image.
        const std::string document =
            "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n" +
            node(2, 1, "plain", "assets/plain.obj") + node(3, NT_TEX_IMAGE, "wood", "assets/wood.png") +
            node(4, 1, "car", "assets/car/car.obj") +
            node(5, NT_TEX_IMAGE, "stone", "assets/wood.png", other.getFullString()) + " </graph>\n</VLS2>\n";
        ownEntries = {{"project.vls", document},
                      {"assets/plain.obj", companionObj("", "none")},
                      {"assets/wood.png", companionPng(100)},
                      {"assets/car/car.obj", companionObj("mtllib car.mtl\n", "red")},
                      {"assets/car/car.mtl", "newmtl red\nKd 0.8 0.1 0.1\nmap_Kd tex/red.png\n"},
                      {"assets/car/tex/red.png", companionPng(200)},
                      {"assets/notes.txt", "named by no node"}};
        writePackage(own, ownEntries);
        writePackage(other, {{"project.vls", "<VLS2 version='3040000'/>"}, {"assets/wood.png", companionPng(50)}});
    }

    static std::string node(int id, int type, const std::string& name, const std::string& file,
                            const std::string& package = std::string()) {
        std::string text = "  <node id='" + std::to_string(id) + "' type='" + std::to_string(type) + "' name='" +
                           name + "'>\n   <attr name='filename' type='11'>" + file + "</attr>\n";
        if (!package.empty()) text += "   <attr name='package' type='11'>" + package + "</attr>\n";
        return text + "  </node>\n";
    }
    static void writePackage(const FileName& path, const Entries& entries) {
        const RefPtr<TarqPackage> package = TarqPackage::open(path, TarqPackage::WRITE, false);
        ASSERT_TRUE(package);
        for (const auto& [name, bytes] : entries)
            ASSERT_TRUE(package->writeFile(FileName(name), bytes.data(), bytes.size()));
        ASSERT_TRUE(package->close());
    }
    static unsigned firstRed(const Node& image) {
        const auto pixels = image.attributes().attribute(A_BUFFER).getByteArray();
        return pixels && !pixels->empty() ? (*pixels)[0] : 0u;
    }

    // Opens the package as a project and checks that every node's file loads out of it: the meshes, the
    // images (by their first pixel's red) and the car's material texture.
    void expectEverythingLoads(const FileName& package, bool withStone) {
        LogCapture log;
        ApplicationProject opened;
        ASSERT_TRUE(opened.load(package, nullptr, nullptr, nullptr));
        EXPECT_FALSE(log.contains("couldn't find packaged file"));
        for (const char* name : {"plain", "car"}) {
            Node* mesh = nodeNamed(opened, name);
            ASSERT_NE(mesh, nullptr) << name;
            EXPECT_EQ(FileName(text(*mesh, A_PACKAGE)), package) << name;
            ObjFileMesh* obj = objOf(*mesh);
            ASSERT_NE(obj, nullptr) << name;
            EXPECT_TRUE(obj->isValid()) << name;
            EXPECT_TRUE(obj->missingFiles().empty()) << name;
        }
        const std::pair<const char*, unsigned> images[] = {{"wood", 100}, {"stone", 50}};
        for (const auto& [name, red] : images) {
            if (!withStone && std::string(name) == "stone") continue;
            Node* image = nodeNamed(opened, name);
            ASSERT_NE(image, nullptr) << name;
            EXPECT_EQ(FileName(text(*image, A_PACKAGE)), package) << name;
            EXPECT_EQ(firstRed(*image), red) << name;
        }
        Node* car = nodeNamed(opened, "car");
        ObjMaterialList& list = objOf(*car)->objMaterialList();
        ASSERT_EQ(list.materialCount(), 1u);
        EXPECT_FLOAT_EQ(list.records()[0].Kd.x, 0.8f);
        Node* material = list.buildMaterial(0, *car->pinIx(car->staticPinCount()), false);
        ASSERT_NE(material, nullptr);
        Node* texture = material->pin(P_DIFFUSE)->inputNode();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(FileName(text(*texture, A_PACKAGE)), package);
        EXPECT_EQ(firstRed(*texture), 200u);
        EXPECT_TRUE(chooser.requests.empty());
    }
};

}  // namespace

TEST_F(ProjectPackageRepackTest, APackagedProjectSavedElsewhereTakesThePackagedFilesAlong) {
    const FileName copy((dir / "copy.tarq").string());
    {
        ApplicationProject project;
        ASSERT_TRUE(project.load(own, nullptr, nullptr, nullptr));
        ASSERT_TRUE(writeProjectPackage(project, copy, std::string()));
        EXPECT_EQ(text(*nodeNamed(project, "stone"), A_FILENAME), "assets/wood.png") << "the project keeps its names";
        EXPECT_EQ(FileName(text(*nodeNamed(project, "stone"), A_PACKAGE)), other);
        EXPECT_EQ(FileName(text(*nodeNamed(project, "car"), A_PACKAGE)), own);
    }
    {
        const RefPtr<TarqPackage> package = TarqPackage::open(copy, TarqPackage::READ, false);
        ASSERT_TRUE(package);
        // The OBJ's companions lie beside its entry; the other package's image takes the next free name.
        for (const char* entry : {"assets/plain.obj", "assets/wood.png", "assets/car.obj", "assets/car.mtl",
                                  "assets/tex/red.png", "assets/wood_2.png"})
            EXPECT_TRUE(package->contains(FileName(entry))) << entry;
        std::string bytes;
        ASSERT_TRUE(package->readTextFile(FileName("assets/car.mtl"), bytes));
        EXPECT_EQ(bytes, ownEntries.at("assets/car/car.mtl"));
    }
    std::filesystem::remove(own.getFullString());
    std::filesystem::remove(other.getFullString());
    expectEverythingLoads(copy, true);
}

TEST_F(ProjectPackageRepackTest, SavingOntoItsOwnPackageKeepsEveryEntry) {
    {
        ApplicationProject project;
        ASSERT_TRUE(project.load(own, nullptr, nullptr, nullptr));
        ASSERT_TRUE(project.packaged());
        ASSERT_TRUE(writeProjectPackage(project, own, std::string()));
    }
    {
        const RefPtr<TarqPackage> package = TarqPackage::open(own, TarqPackage::READ, false);
        ASSERT_TRUE(package);
        for (const auto& [name, bytes] : ownEntries) {
            if (name == "project.vls") continue;
            std::string read;
            ASSERT_TRUE(package->readTextFile(FileName(name), read)) << name;
            EXPECT_TRUE(read == bytes) << name;
        }
        EXPECT_TRUE(package->contains(FileName("assets/wood_2.png"))) << "the other package's image came along";
    }
    std::filesystem::remove(other.getFullString());
    expectEverythingLoads(own, true);
}

TEST_F(ProjectPackageRepackTest, APackagedFileGoneSinceTheLoadIsLoggedAndTheRestPackaged) {
    const FileName copy((dir / "copy.tarq").string());
    {
        ApplicationProject project;
        ASSERT_TRUE(project.load(own, nullptr, nullptr, nullptr));
        std::filesystem::remove(other.getFullString());
        LogCapture log;
        ASSERT_TRUE(writeProjectPackage(project, copy, std::string()));
        EXPECT_TRUE(log.contains("the packaged file '" + other.getFullString() +
                                 "::assets/wood.png' was not found; it is not packaged"));
        EXPECT_EQ(text(*nodeNamed(project, "stone"), A_FILENAME), "assets/wood.png");
    }
    std::filesystem::remove(own.getFullString());
    expectEverythingLoads(copy, false);
    ApplicationProject opened;
    ASSERT_TRUE(opened.load(copy, nullptr, nullptr, nullptr));
    EXPECT_EQ(text(*nodeNamed(opened, "stone"), A_FILENAME), "") << "named by nothing, not by another file's entry";
}

// The package written over is one the project reads from without being its own: its entry is read from the
// old file, which is replaced only once the new one is complete.
TEST_F(ProjectPackageRepackTest, SavingOverAnotherPackageItReadsFromTakesItsEntryAlong) {
    {
        ApplicationProject project;
        ASSERT_TRUE(project.load(own, nullptr, nullptr, nullptr));
        ASSERT_TRUE(writeProjectPackage(project, other, std::string()));
    }
    std::filesystem::remove(own.getFullString());
    expectEverythingLoads(other, true);
}

// What a packaged OBJ names but its package lacks, or what would leave the package, is logged; the OBJ and the
// rest of its companions are packaged.
TEST_F(ProjectPackageRepackTest, CompanionsTheSourcePackageLacksAreLoggedAndTheObjStillPackaged) {
    ownEntries["assets/car/car.obj"] = companionObj("mtllib car.mtl\nmtllib gone.mtl\nmtllib ../../../up.mtl\n", "red");
    ownEntries["assets/car/car.mtl"] = "newmtl red\nKd 0.8 0.1 0.1\nmap_Kd tex/red.png\nmap_Ks gone.png\n";
    writePackage(own, ownEntries);
    const FileName copy((dir / "copy.tarq").string());
    const std::string car = own.getFullString() + "::assets/car/car.obj";
    {
        ApplicationProject project;
        ASSERT_TRUE(project.load(own, nullptr, nullptr, nullptr));
        LogCapture log;
        ASSERT_TRUE(writeProjectPackage(project, copy, std::string()));
        for (const char* name : {"gone.mtl", "../../../up.mtl"})
            EXPECT_TRUE(log.contains(std::string("the material file '") + name + "' that '" + car +
                                     "' names was not found in its package; it is not packaged"))
                << name;
        EXPECT_TRUE(log.contains("the texture file 'gone.png' that the materials of '" + car +
                                 "' name was not found in its package; it is not packaged"));
    }
    const RefPtr<TarqPackage> package = TarqPackage::open(copy, TarqPackage::READ, false);
    ASSERT_TRUE(package);
    for (const char* entry : {"assets/car.obj", "assets/car.mtl", "assets/tex/red.png"})
        EXPECT_TRUE(package->contains(FileName(entry))) << entry;
}
