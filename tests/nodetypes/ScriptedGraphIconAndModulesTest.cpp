// What a scripted graph offers its script: the icon a script gives (turned over, premultiplied, blue
// first), and the module files its script requires (next to a script file, or from the graph's list).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "foundation/RefArrays.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "nodetypes/services/FileLoaders.h"
#include "nodetypes/services/GraphScripts.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Records the module chunks it is asked to load.
class RecordingScript : public GraphScript {
public:
    bool init(ScriptedGraph&) override { return true; }
    bool evaluate(ScriptedGraph&, bool&) override { return true; }
    bool onShutdown(ScriptedGraph&) override { return true; }
    bool getFlag(const char*) override { return false; }
    bool onIterate(ScriptedGraph&, int, Node*&, bool&) override { return true; }
    bool onStartIteration(ScriptedGraph&) override { return true; }
    bool onFinishIteration(ScriptedGraph&) override { return true; }
    bool onSaveRenderedFrame(ScriptedGraph&, bool&) override { return true; }
    // Only the module name is kept and the chunk text is dropped; returning true reports every
    // chunk as loaded, so a failing loadModule in a test cannot be blamed on this class.
    bool loadModuleChunk(const std::string& moduleName, const std::string&) override {
        loaded.push_back(moduleName);
        return true;
    }
    std::vector<std::string> loaded;
};

// Lives at namespace scope because noText is installed as a plain function and has no object to
// record into. It outlasts a single test, so a test that reads it clears it first.
std::vector<PackagedFileName> textRequests;

// Behaves like a loader whose file cannot be read: the request is noted, then a null reference is
// returned.
FileDataRef<TextFile> noText(const PackagedFileName& name, bool) {
    textRequests.push_back(name);
    return nullptr;
}

class ScriptedGraphIconAndModulesTest : public SceneTest {
protected:
    // Created by the member initialiser, so each test body starts with its own new graph in the
    // scene.
    ScriptedGraph* graph = dynamic_cast<ScriptedGraph*>(addGraph(GT_SCRIPTED));

    // Copies the entries into strings, so the result does not depend on the attribute's array
    // staying unchanged. An attribute without an array gives an empty list.
    std::vector<std::string> requiredFiles() const {
        std::vector<std::string> files;
        if (auto list = graph->attributes().attribute(A_REQUIRED_LUA_FILENAMES).getStringArray())
            for (const char* entry : *list) files.emplace_back(entry);
        return files;
    }
};

TEST_F(ScriptedGraphIconAndModulesTest, AnRgbaIconIsTurnedOverAndPremultipliedBlueFirst) {
    // Two pixels wide, two rows: the first row in memory is the bottom one.
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 51, 10, 20, 30, 0, 100, 150, 200, 255};
    // Traced by hand: the second row in memory comes out first. Its pixel 10, 20, 30 with alpha 0
    // premultiplies to all zeros, and 100, 150, 200 with alpha 255 only swaps to 200, 150, 100.
    // Then follows red as 0, 0, 255, 255, and green with alpha 51, where 255 * 51 / 255 gives 51.
    const ScriptedGraph::IconSource source{LDR_RGBA, 2, 2, pixels};
    graph->setIcon(&source);
    ASSERT_NE(graph->scriptIcon(), nullptr);
    const std::vector<uint8_t> expected{0, 0, 0, 0, 200, 150, 100, 255, 0, 0, 255, 255, 0, 51, 0, 51};
    EXPECT_EQ(graph->scriptIcon()->bgra, expected);

    // A null source is the way to remove the icon, which differs from a refused source: that one
    // leaves the old icon in place.
    graph->setIcon(nullptr);
    EXPECT_EQ(graph->scriptIcon(), nullptr);
}

TEST_F(ScriptedGraphIconAndModulesTest, AnIconOfAnotherTypeIsRefusedAndTheIconStays) {
    const uint8_t rgba[4] = {1, 2, 3, 255};
    // One opaque pixel, so premultiplying changes nothing and the stored bytes are simply 3, 2, 1,
    // 255.
    const ScriptedGraph::IconSource kept{LDR_RGBA, 1, 1, rgba};
    graph->setIcon(&kept);
    for (ImageType type : {HDR_RGBA, LDR_MONO}) {
        // A new capture for each type, so the count of 1 below belongs to this refusal alone.
        testsupport::LogCapture log;
        const float hdr[4] = {1, 1, 1, 1};
        const ScriptedGraph::IconSource refused{type, 1, 1, reinterpret_cast<const uint8_t*>(hdr)};
        graph->setIcon(&refused);
        EXPECT_EQ(log.count("Need a LDR RGBA image"), 1);
        // Checked after each refusal, because the type has to be tested before the stored icon is
        // touched; clearing first would lose the icon of the script.
        ASSERT_NE(graph->scriptIcon(), nullptr);
        EXPECT_EQ(graph->scriptIcon()->bgra, (std::vector<uint8_t>{3, 2, 1, 255}));
    }
}

TEST_F(ScriptedGraphIconAndModulesTest, TheModuleNextToTheScriptFileIsFoundByItsDottedPath) {
    testsupport::TempDir folder;
    std::filesystem::create_directories(folder / "lib");
    testsupport::writeFileBytes(folder / "lib" / "util.lua", "return {}");
    // The module search starts in the folder of A_FILENAME. The main.lua named here is never
    // written to disk, so the lookup needs only its path.
    graph->attributes().attribute(A_FILENAME).setString((folder / "main.lua").string().c_str());

    // Each dot of the module name becomes a folder step and the extension is added: lib.util turns
    // into lib/util.lua beside main.lua.
    EXPECT_EQ(graph->moduleFileNextToScript("lib.util").getFullString(), (folder / "lib" / "util.lua").string());
    // A module that does not exist gives an empty file name, not the path where it would have
    // been.
    EXPECT_TRUE(graph->moduleFileNextToScript("lib.missing").isEmpty());

    // With a relative script file the candidate path is relative too, and the existence check
    // works on absolute names only. The lookup logs that and finds nothing, even though the module
    // is still on disk.
    graph->attributes().attribute(A_FILENAME).setString("relative/main.lua");
    testsupport::LogCapture log;
    EXPECT_TRUE(graph->moduleFileNextToScript("lib.util").isEmpty());
    EXPECT_TRUE(log.contains("FileName::existsAsFile() can be called only on absolute file names"));

    // Without a script file there is no folder to search in.
    graph->attributes().attribute(A_FILENAME).setString("");
    EXPECT_TRUE(graph->moduleFileNextToScript("lib.util").isEmpty());
}

TEST_F(ScriptedGraphIconAndModulesTest, RequiredModuleFilesAreListedOnceInTheOrderOfTheirFirstUse) {
    graph->addRequiredModuleFile(FileName("/p/lib/util.lua"));
    graph->addRequiredModuleFile(FileName("/p/other.lua"));
    // The repeated file keeps its first place in the list and adds no second entry.
    graph->addRequiredModuleFile(FileName("/p/lib/util.lua"));
    EXPECT_EQ(requiredFiles(), (std::vector<std::string>{"/p/lib/util.lua", "/p/other.lua"}));
    // The list is an attribute of the graph, so adding to it has to raise the changed flag like
    // any other edit.
    EXPECT_TRUE(graph->attributes().attribute(A_REQUIRED_LUA_FILENAMES).changed());
}

TEST_F(ScriptedGraphIconAndModulesTest, TheListedModuleIsFoundByItsLastComponentOnly) {
    // Both files end in the same component, so the lookups below also show that the earlier entry
    // wins.
    graph->addRequiredModuleFile(FileName("/x/util.lua"));
    graph->addRequiredModuleFile(FileName("/y/util.lua"));
    EXPECT_EQ(graph->moduleFileFromList("util").getFullString(), "/x/util.lua");
    // The prefix "other" is ignored, although no listed file lies in such a folder; only "util" is
    // compared.
    EXPECT_EQ(graph->moduleFileFromList("other.util").getFullString(), "/x/util.lua");
    // The whole component has to match: util.lua is not taken for util2.
    EXPECT_TRUE(graph->moduleFileFromList("util2").isEmpty());
}

TEST_F(ScriptedGraphIconAndModulesTest, AnEmbeddedScriptLoadsOnlyListedModulesFromTheirPackage) {
    // Starts from the current hooks and swaps only the text loader, so the others keep working.
    // The previous set is kept to be put back at the end, since the hooks are shared by the whole
    // program.
    FileLoaderHooks hooks = fileLoaderHooks();
    hooks.loadTextFile = &noText;
    const FileLoaderHooks before = setFileLoaderHooks(hooks);
    textRequests.clear();
    RecordingScript script;
    // No A_FILENAME is set in this test, which is what makes the script an embedded one; the list
    // and the package are then the only source of modules.
    graph->addRequiredModuleFile(FileName("lib/util.lua"));
    graph->attributes().attribute(A_REQUIRED_LUA_FILES_PACKAGE).setString("/p/modules.tarq");

    // An unlisted name has to fail before the loader is asked, hence no request at all.
    EXPECT_FALSE(graph->loadModule("missing", script));
    EXPECT_TRUE(textRequests.empty());
    // Listed, but the file cannot be read: no chunk.
    EXPECT_FALSE(graph->loadModule("util", script));
    ASSERT_EQ(textRequests.size(), 1u);
    // The listed name is resolved inside the package, written as the package path, two colons and
    // the file within it.
    EXPECT_EQ(textRequests[0].toString(), "/p/modules.tarq::lib/util.lua");
    EXPECT_TRUE(script.loaded.empty());
    setFileLoaderHooks(before);
}

}  // namespace
}  // namespace nodetypes_test
