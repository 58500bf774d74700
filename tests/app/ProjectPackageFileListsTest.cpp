// A project saved as a package takes along the files of file-name arrays (a scripted graph's required Lua
// files) and of animated file names (an image sequence), so that the project opened from the package, once the
// files on disk are gone, finds every one of them; the open project keeps its own names.
#include "ProjectPackageFixture.h"
#include "app/ProjectFileWriting.h"
#include "nodes/AttributeAnimator.h"
#include "package/TarqPackage.h"
#include "testsupport/LogCapture.h"

using namespace projectpackagetest;
using testsupport::LogCapture;

namespace {

// Builds a project in memory with a scripted graph that requires three Lua files, one of them
// absent, and an image node whose file name is animated over two PNGs. The project is written as a
// package, the source folders are deleted, and the package is loaded again. strings() makes the
// arrays that the attributes and the animator take; stringsOf() and animatedNames() turn them back
// into vectors, so the names can be compared before and after. The names found in the opened
// project are then used to read the entries, which proves that they lead to the right bytes.
RefPtr<ConstRefArray<char const*>> strings(const std::vector<std::string>& values) {
    std::vector<const char*> texts;
    for (const std::string& value : values) texts.push_back(value.c_str());
    return makeRef<ConstRefArray<char const*>>(texts.data(), texts.size());
}

// A null array gives an empty list, and a null element becomes an empty string so that the later
// elements keep their positions.
std::vector<std::string> stringsOf(const ConstRefArray<char const*>* values) {
    std::vector<std::string> result;
    if (values != nullptr)
        for (const char* text : *values) result.emplace_back(text != nullptr ? text : "");
    return result;
}

// The names of an animated file name, one per sample.
std::vector<std::string> animatedNames(const NodeItem& item, AttributeId id) {
    // An attribute without an animator, or with one of another kind, fails this cast and yields no
    // names. Values that aren't strings fail the cast below, with the same result.
    const auto* regular =
        dynamic_cast<const RegularAnimator*>(item.attributes().attribute(id).animator().get());
    if (regular == nullptr) return {};
    return stringsOf(dynamic_cast<const ConstRefArray<char const*>*>(regular->values().get()));
}

// Gives null when no item or more than one has the name, or when the single match isn't a graph,
// so an ambiguous name fails the caller's assertion.
NodeGraph* graphNamed(ApplicationProject& project, const std::string& name) {
    std::vector<NodeItem*> items;
    project.rootGraph()->findItemsByName(name, items, true);
    return items.size() == 1 ? dynamic_cast<NodeGraph*>(items[0]) : nullptr;
}

class ProjectPackageFileListsTest : public ProjectPackageFixture {};

}  // namespace

TEST_F(ProjectPackageFileListsTest, RequiredLuaFilesAndAnimatedNamesAreFoundInTheOpenedPackage) {
    const std::string util = file("lua/util.lua", "return {answer = 42}\n");
    const std::string maths = file("lua/maths/vec.lua", "return {}\n");
    const std::vector<std::string> frames = {file("frames/f1.png", companionPng(10)),
                                             file("frames/f2.png", companionPng(20))};
    // This path is only composed and no file is written there. It goes last in the list, so
    // dropping it leaves the other two at indices 0 and 1.
    const std::string missing = (dir / "lua" / "gone.lua").string();

    ApplicationProject project;
    project.reset();
    NodeGraph* script = project.rootGraph()->createGraph(GT_SCRIPTED, 0, "script", false, {0, 0});
    ASSERT_NE(script, nullptr);
    script->attributes().attribute(A_REQUIRED_LUA_FILENAMES).setStringArray(strings({util, maths, missing}));
    Node* image = project.rootGraph()->createNode(NT_TEX_IMAGE, 0, "sequence", false, true, {0, 0});
    ASSERT_NE(image, nullptr);
    auto animator = makeRef<RegularAnimator>(std::vector<float>{0.0f, 1.0f}, 2.0f, 2.0f);
    animator->setValues(strings(frames), ANIMATION_LOOP, AT_FILENAME);
    image->setAnimator(A_FILENAME, animator, 0);

    const FileName packagePath((dir / "scene.tarq").string());
    ASSERT_TRUE(writeProjectPackage(project, packagePath, std::string()));
    EXPECT_EQ(stringsOf(script->attributes().attribute(A_REQUIRED_LUA_FILENAMES).getStringArray().get()),
              (std::vector<std::string>{util, maths, missing}))
        << "the project keeps its own names";
    EXPECT_EQ(animatedNames(*image, A_FILENAME), frames);

    // Opened where the files on disk are gone.
    std::filesystem::remove_all(dir / "lua");
    std::filesystem::remove_all(dir / "frames");
    // Capturing has to start before the load, since the messages of interest are logged while the
    // project opens.
    LogCapture log;
    ApplicationProject opened;
    ASSERT_TRUE(opened.load(packagePath, nullptr, nullptr, nullptr));
    // Only the file that was missing already is missed.
    for (const std::string& line : log.lines()) {
        // Other log lines are ignored. The check also holds if no packaged file is reported at
        // all; it fails only when the report names something other than gone.lua.
        if (line.find("find packaged file") != std::string::npos) {
            EXPECT_NE(line.find("gone.lua"), std::string::npos) << line;
        }
    }
    const RefPtr<TarqPackage> package = TarqPackage::open(packagePath, TarqPackage::READ, false);
    ASSERT_TRUE(package);

    NodeGraph* openedScript = graphNamed(opened, "script");
    ASSERT_NE(openedScript, nullptr);
    const std::vector<std::string> modules =
        stringsOf(openedScript->attributes().attribute(A_REQUIRED_LUA_FILENAMES).getStringArray().get());
    ASSERT_EQ(modules.size(), 2u) << "the missing file is named by nothing";
    // Only the last part of the name is compared, which leaves open the folder the entry lies in.
    EXPECT_EQ(FileName(modules[0]).getFileString(), "util.lua");
    EXPECT_EQ(FileName(modules[1]).getFileString(), "vec.lua");
    // The graph records the package of its Lua files in an attribute of its own, while the image
    // below uses A_PACKAGE.
    EXPECT_EQ(FileName(openedScript->attributes().attribute(A_REQUIRED_LUA_FILES_PACKAGE).getString()), packagePath);
    std::string bytes;
    ASSERT_TRUE(package->readTextFile(FileName(modules[0]), bytes)) << modules[0];
    EXPECT_EQ(bytes, "return {answer = 42}\n");

    Node* openedImage = nodeNamed(opened, "sequence");
    ASSERT_NE(openedImage, nullptr);
    const std::vector<std::string> openedFrames = animatedNames(*openedImage, A_FILENAME);
    ASSERT_EQ(openedFrames.size(), 2u);
    // One package attribute serves all the frames of the sequence.
    EXPECT_EQ(FileName(text(*openedImage, A_PACKAGE)), packagePath);
    for (size_t i = 0; i < openedFrames.size(); ++i) {
        ASSERT_TRUE(package->readTextFile(FileName(openedFrames[i]), bytes)) << openedFrames[i];
        // The whole PNG is compared, frame 0 with red 10 and frame 1 with red 20, so swapped
        // frames would fail as well as damaged ones.
        EXPECT_EQ(bytes, companionPng(i == 0 ? 10 : 20)) << openedFrames[i];
    }
}
