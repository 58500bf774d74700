// The search for the texture files of an MTL library and when it falls back to the file chooser.
#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "files/ObjMaterialList.h"
#include "testsupport/TempDir.h"

namespace {

using namespace Veltra;
using testsupport::TempDir;
using testsupport::writeFileBytes;

class TextureFileSearchTest : public ::testing::Test {
protected:
    TempDir dir;
    testdoubles::ScriptedFileChooser chooser;
    testdoubles::ScopedFileChooser installed{&chooser};
    ObjMaterialList list;
    FileName found;

    void SetUp() override {
        std::filesystem::create_directories(dir / "mesh");
        std::filesystem::create_directories(dir / "textures");
        writeFileBytes(dir / "mesh" / "wood.png", "x");
        writeFileBytes(dir / "textures" / "stone.png", "x");
        writeFileBytes(dir / "textures" / "moss.png", "x");
        list.setMaterials(nullptr, FileName((dir / "mesh").string()), {});
    }
};

TEST_F(TextureFileSearchTest, TheStepsFindFilesWithoutAskingTheUser) {
    // An absolute folder counts as found.
    EXPECT_TRUE(list.findTextureFile((dir / "textures").string(), found));
    // Leading slashes, backslashes and spaces are dropped below the mesh folder.
    EXPECT_TRUE(list.findTextureFile(" \\/wood.png", found));
    EXPECT_EQ(found, FileName((dir / "mesh" / "wood.png").string()));
    // An absolute file found elsewhere makes its folder the one later names are looked up in by last token.
    EXPECT_TRUE(list.findTextureFile((dir / "textures" / "stone.png").string(), found));
    EXPECT_TRUE(list.findTextureFile("C:\\elsewhere\\moss.png", found));
    EXPECT_EQ(found, FileName((dir / "textures" / "moss.png").string()));
    EXPECT_TRUE(chooser.requests.empty());
}

TEST_F(TextureFileSearchTest, TheChooserIsAskedOnlyWhenEveryStepFails) {
    EXPECT_FALSE(list.findTextureFile("missing.png", found));
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Cannot find file 'missing.png'");
    EXPECT_TRUE(chooser.requests[0].forOpening);

    chooser.choices.push_back(FileName((dir / "textures" / "stone.png").string()));
    EXPECT_TRUE(list.findTextureFile("missing.png", found));
    EXPECT_EQ(found, FileName((dir / "textures" / "stone.png").string()));
    // The chosen folder serves the next search.
    EXPECT_TRUE(list.findTextureFile("moss.png", found));
    EXPECT_EQ(chooser.requests.size(), 2u);
}

TEST(TextureFileSearchHeadlessTest, WithoutAChooserTheSearchGivesUpAtOnce) {
    ObjMaterialList list;
    FileName found;
    EXPECT_FALSE(list.findTextureFile("nowhere.png", found));
}

}  // namespace
