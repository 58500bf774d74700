// File name attributes in scene documents: names made relative and package attributes written twice on the
// way out; files found beside the scene, inside packages, below a learnt replacement folder or through the
// resolve callback (asked once per name) on the way in; re-pointing the scene after a package write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>
#include <string>

#include "SceneFileFixtures.h"
#include "nodes/Attribute.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using namespace Veltra::scenefixtures;

namespace {

// A package that holds a fixed set of entries.
class FakePackage : public Package {
public:
    // Entries are compared as exact full strings, so a test must list a name just as the reader
    // will ask for it, for example "assets/a.png".
    FakePackage(const std::string& path, std::set<std::string> entries) : path_(path), entries_(std::move(entries)) {}
    bool contains(const FileName& file) const override { return entries_.count(file.getFullString()) != 0; }
    FileName packagePath() const override { return path_; }

private:
    FileName path_;
    std::set<std::string> entries_;
};

// The opener is a plain function without user data, so the package it may hand out is passed
// through this global. A test sets it before reading, and TearDown clears it.
RefPtr<Package> openedPackage;
int packageOpenings = 0;

RefPtr<Package> openFake(const PackagedFileName& name, Package::Mode, bool) {
    // The count goes up before the name is checked, so refused openings are counted as well.
    ++packageOpenings;
    // Only the exact path of the prepared package opens; any other name gives null, like a package
    // that does not exist.
    if (openedPackage && name.package == openedPackage->packagePath()) return openedPackage;
    return nullptr;
}

// Answers every question with one text and counts the questions.
struct Answer {
    std::string text;
    int calls = 0;
};
// The returned pointer refers to the text inside the caller's Answer, so that object has to
// outlive the read and keep its text unchanged meanwhile.
const char* answerWith(const char*, void* userData) {
    auto* answer = static_cast<Answer*>(userData);
    ++answer->calls;
    return answer->text.c_str();
}

class VlsFileNamesTest : public SceneFileTest {
protected:
    void SetUp() override {
        // The process id in the name keeps test programs running at the same time out of each
        // other's files.
        folder = std::filesystem::temp_directory_path() / ("veltra_file_names_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The opener is a program-wide setting, so the previous one is kept here for TearDown to
        // put back.
        previousOpener = setPackageOpener(openFake);
        packageOpenings = 0;
    }
    // Both the opener and the package outlive the fixture object, so without this cleanup the next
    // test would start with the fake opener and this test's package.
    void TearDown() override {
        setPackageOpener(previousOpener);
        openedPackage = nullptr;
        std::filesystem::remove_all(folder);
    }
    std::string touch(const std::string& relative) {
        const std::filesystem::path path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before its path is returned.
        std::ofstream(path) << "x";
        return path.string();
    }
    // A document of holders named N0, N1, ... with the file (and package) names.
    static std::string holders(const std::vector<std::pair<std::string, std::string>>& files,
                               const char* version = "3040000") {
        std::string text = std::string("<?xml version='1.0'?>\n<VLS2 version='") + version + "'>\n <graph id='1' type='1'>\n";
        for (size_t i = 0; i < files.size(); ++i) {
            // Id 1 belongs to the graph, so the first holder gets id 2: files[0] becomes node 2
            // named N0, and files[1] becomes node 3 named N1. Type 19 is the fixture's holder,
            // which has both the file name and the package attribute.
            text += "  <node id='" + std::to_string(i + 2) + "' type='19' name='N" + std::to_string(i) + "'>\n";
            text += "   <attr name='filename' type='11'>" + files[i].first + "</attr>\n";
            text += "   <attr name='package' type='11'>" + files[i].second + "</attr>\n  </node>\n";
        }
        return text + " </graph>\n</VLS2>\n";
    }
    // Looks a holder up by the name that holders() gave it. The count of one also checks that a
    // second read into the same root replaced the items of the first, since otherwise N0 would be
    // found twice.
    Node& node(size_t index) {
        std::vector<NodeItem*> items;
        root.findItemsByName("N" + std::to_string(index), items, false);
        EXPECT_EQ(items.size(), 1u);
        return items[0]->asNode();
    }
    std::string file(size_t index) { return node(index).attributes().attribute(A_FILENAME).getString(); }
    std::string package(size_t index) { return node(index).attributes().attribute(A_PACKAGE).getString(); }

    std::filesystem::path folder;
    PackageOpener previousOpener = nullptr;
};

TEST_F(VlsFileNamesTest, WritingMakesPlainFilesRelativeAndWritesThePackageTwice) {
    Node* plain = add(NT_MAT_MIX, "Plain");
    plain->attributes().attribute(A_FILENAME).setString("/proj/tex/a.png");
    Node* packaged = add(NT_MAT_MIX, "Packaged");
    packaged->attributes().attribute(A_FILENAME).setString("tex/b.png");
    packaged->attributes().attribute(A_PACKAGE).setString("/proj/p.tarq");

    const std::string text = write(root, FileName("/proj"), true);
    EXPECT_NE(text.find("<attr name='filename' type='11'>tex/a.png</attr>"), std::string::npos) << text;
    // Cutting the text at the second node keeps attributes of the first one from satisfying the
    // search below.
    const std::string packagedPart = text.substr(text.find("name='Packaged'"));
    // The three lines are matched as one string because their order matters here: the package
    // comes before the file name and once more after it.
    EXPECT_NE(packagedPart.find("   <attr name='package' type='11'>p.tarq</attr>\n"
                                "   <attr name='filename' type='11'>tex/b.png</attr>\n"
                                "   <attr name='package' type='11'>p.tarq</attr>\n"),
              std::string::npos)
        << packagedPart;

    // Without the relative flag names stay as they are.
    EXPECT_NE(write(root, FileName("/proj"), false).find(">/proj/tex/a.png<"), std::string::npos);
}

TEST_F(VlsFileNamesTest, FilesBesideTheSceneAreFoundFromTheSceneFileOrItsFolder) {
    touch("a/b/tex/wood.png");
    const std::string scene = touch("a/b/scene.vls");
    // The base path may name the scene file or the folder that holds it, and tex/wood.png must
    // resolve to the same absolute path from both.
    for (const std::string& base : {scene, (folder / "a" / "b").string()}) {
        read(holders({{"tex/wood.png", ""}}), root, FileName(base));
        EXPECT_EQ(file(0), (folder / "a/b/tex/wood.png").string());
    }
}

// Neither texture exists beside the scene. The callback answers tex/wood.png with
// new/tex/wood.png, and the reader then finds tex/stone.png as new/tex/stone.png by itself, so the
// question count stays at one.
TEST_F(VlsFileNamesTest, AnAnsweredFolderServesLaterMissingFilesBelowIt) {
    const std::string scene = touch("a/b/scene.vls");
    const std::string wood = touch("new/tex/wood.png");
    touch("new/tex/stone.png");
    Answer answer{wood};
    read(holders({{"tex/wood.png", ""}, {"tex/stone.png", ""}}), root, FileName(scene), answerWith, &answer);
    EXPECT_EQ(file(0), wood);
    EXPECT_EQ(file(1), (folder / "new/tex/stone.png").string());
    EXPECT_EQ(answer.calls, 1);
}

TEST_F(VlsFileNamesTest, OneMissingNameIsAskedForOnce) {
    const std::string scene = touch("a/scene.vls");
    // This file is never created, so a search in the answered folder could not find it for the
    // later nodes. All ten get the path only because the answer itself is remembered for the name,
    // and an absolute answer is taken even if no file is there.
    Answer answer{(folder / "elsewhere/wood.png").string()};
    std::vector<std::pair<std::string, std::string>> files(10, {"tex/wood.png", ""});
    read(holders(files), root, FileName(scene), answerWith, &answer);
    EXPECT_EQ(answer.calls, 1);
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(file(i), answer.text);
}

TEST_F(VlsFileNamesTest, RelativeOrNoAnswerEmptiesTheName) {
    const std::string scene = touch("a/scene.vls");
    testsupport::LogCapture log;
    // A relative answer cannot be used as it has no known base, so it is logged and the attribute
    // ends up empty instead of keeping tex/wood.png.
    Answer answer{"other/wood.png"};
    read(holders({{"tex/wood.png", ""}}), root, FileName(scene), answerWith, &answer);
    EXPECT_TRUE(log.contains("file returned by asset resolve callback is not absolute (other/wood.png)"));
    EXPECT_EQ(file(0), "");

    // No callback: the item's file choice, which is empty without an application.
    read(holders({{"tex/wood.png", ""}}), root, FileName(scene));
    EXPECT_EQ(file(0), "");
}

TEST_F(VlsFileNamesTest, AnimatedNamesResolveTogetherOrLoseTheAnimation) {
    const std::string scene = touch("a/scene.vls");
    touch("a/f1.png");
    touch("a/f3.png");
    // Builds two nodes that share animator 3, which is defined inside the first. The values are
    // file names separated by spaces, one for each of the three times in the pattern.
    const auto animated = [](const char* values) {
        return std::string("<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n") +
               "  <node id='2' type='19' name='N0'>\n"
               "   <anim id='3' type='regular' dataType='11' period='3' animationType='1' endTime='2' pattern='0 1 2'>" +
               values + "</anim>\n   <attr name='filename' type='11' animatorId='3'></attr>\n  </node>\n"
               "  <node id='4' type='19' name='N1'>\n   <attr name='filename' type='11' animatorId='3'></attr>\n"
               "  </node>\n </graph>\n</VLS2>\n";
    };

    // Both distinct files exist beside the scene, so every value can be resolved. The middle value
    // is the one checked below, as it differs from its neighbours.
    read(animated("f1.png f3.png f1.png"), root, FileName(scene));
    const Attribute& first = node(0).attributes().attribute(A_FILENAME);
    // The assertions stop the test before a null animator or a failed cast is dereferenced in the
    // lines that follow.
    ASSERT_NE(first.animator(), nullptr);
    const auto* regular = dynamic_cast<const RegularAnimator*>(first.animator().get());
    ASSERT_NE(regular, nullptr);
    const auto* values = dynamic_cast<const ConstRefArray<char const*>*>(regular->values().get());
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->size(), 3u);
    EXPECT_EQ(std::string((*values)[1]), (folder / "a/f3.png").string());
    // The second user of the animator receives the resolved one.
    EXPECT_EQ(node(1).attributes().attribute(A_FILENAME).animator(), first.animator());

    // One missing file among three is enough to drop the whole animator, and the attribute then
    // has neither an animation nor a plain name.
    read(animated("f1.png missing.png f3.png"), root, FileName(scene));
    EXPECT_EQ(node(0).attributes().attribute(A_FILENAME).animator(), nullptr);
    EXPECT_EQ(file(0), "");
}

TEST_F(VlsFileNamesTest, EmbeddedFileIsLookedUpInTheSceneFileItself) {
    const std::string scene = touch("s/old.vls");
    // The fake package carries the scene's own path. As the opener accepts no other path, a hit
    // proves that the "vls:" prefix made the reader open the scene file as a package. The prefix
    // is then gone from the name, and the scene path stands in the package attribute.
    openedPackage = makeRef<FakePackage>(scene, std::set<std::string>{"img01.png"});
    read(holders({{"vls:img01.png", ""}}), root, FileName(scene));
    EXPECT_EQ(file(0), "img01.png");
    EXPECT_EQ(package(0), scene);
}

TEST_F(VlsFileNamesTest, DocumentOutOfAPackageLooksItsFilesUpInside) {
    testsupport::LogCapture log;
    const std::string packagePath = touch("p/scene.tarq");
    openedPackage = makeRef<FakePackage>(packagePath, std::set<std::string>{"assets/a.png"});
    // The base path is empty and the package is passed directly, so the names can only be looked
    // up among its entries.
    read(holders({{"assets/a.png", ""}, {"missing.png", ""}, {"assets/a.png", ""}}), root, FileName(), nullptr,
         nullptr, openedPackage);
    EXPECT_EQ(file(0), "assets/a.png");
    EXPECT_EQ(package(0), packagePath);
    // A name that is not in the package loses both attributes, so no package path is left behind
    // without a file.
    EXPECT_EQ(file(1), "");
    EXPECT_EQ(package(1), "");
    EXPECT_TRUE(log.contains("couldn't find packaged file '" + packagePath + "::missing.png'"))
        << testing::PrintToString(log.lines());
    // Three names, one missing and one repeated, cost a single call of the opener.
    EXPECT_EQ(packageOpenings, 1);
}

TEST_F(VlsFileNamesTest, PackageNamesOfOldVersionsAreDropped) {
    const std::string scene = touch("a/scene.vls");
    const std::string wood = touch("a/wood.png");
    // The older version number makes the reader ignore the package name, so wood.png is searched
    // for as a plain file and found beside the scene. With the package name kept, the opener would
    // have refused /x/gone.tarq.
    read(holders({{"wood.png", "/x/gone.tarq"}}, "2210000"), root, FileName(scene));
    EXPECT_EQ(file(0), wood);
    EXPECT_EQ(package(0), "");
}

TEST_F(VlsFileNamesTest, WritingIntoAPackageRecordsItsFilesAndWritesNoPackageNames) {
    Node* inside = add(NT_MAT_MIX, "Inside");
    inside->attributes().attribute(A_FILENAME).setString("assets/a.png");
    inside->attributes().attribute(A_PACKAGE).setString("/p/out.tarq");
    // The target has the same path as the node's package attribute, which marks the file as
    // already inside the package being written. The package name is therefore written empty: a
    // document in a package finds its files there without it.
    RefPtr<Package> target = makeRef<FakePackage>("/p/out.tarq", std::set<std::string>{"assets/a.png"});
    RenameRecord record;
    const std::string text = write(root, FileName(), false, target, &record);
    EXPECT_NE(text.find("<attr name='filename' type='11'>assets/a.png</attr>\n"
                        "   <attr name='package' type='11'></attr>"),
              std::string::npos)
        << text;
    ASSERT_EQ(record.size(), 1u);
    // The key joins package and entry with "::", while the value is the entry's name within the
    // target. For a file already inside, both name the same entry.
    EXPECT_EQ(record.begin()->first.toString(), "/p/out.tarq::assets/a.png");
    EXPECT_EQ(record.begin()->second.getFullString(), "assets/a.png");
}

TEST_F(VlsFileNamesTest, DelayedUpdatePointsTheSceneIntoTheWrittenPackage) {
    const std::string packagePath = touch("out.tarq");
    Node* moved = add(NT_MAT_MIX, "Moved");
    moved->attributes().attribute(A_FILENAME).setString("/tex/a.png");
    Node* other = add(NT_MAT_MIX, "Other");
    other->attributes().attribute(A_FILENAME).setString("/tex/b.png");
    // Setting the name above may have left change flags. They are cleared first so that the later
    // check on dirty() speaks about the update task alone.
    moved->attributes().clearChangedFlags();

    RenameRecord record;
    // An empty package name in the key stands for a plain file on disk. Only names with an entry
    // in the record are re-pointed, so /tex/b.png keeps its name and its empty package.
    record[PackagedFileName(FileName("/tex/a.png"), FileName())] = FileName("assets/a.png");
    VlsWriter::DelayedUpdateTask task(record, FileName(packagePath));
    task.run();
    EXPECT_STREQ(moved->attributes().attribute(A_FILENAME).getString(), "assets/a.png");
    EXPECT_EQ(moved->attributes().attribute(A_PACKAGE).getString(), packagePath);
    EXPECT_FALSE(moved->attributes().dirty());
    EXPECT_STREQ(other->attributes().attribute(A_FILENAME).getString(), "/tex/b.png");
    EXPECT_STREQ(other->attributes().attribute(A_PACKAGE).getString(), "");
}

}  // namespace
