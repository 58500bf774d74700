// The built-in scripts as the build packs them into the resource data file: every record there with its own
// header, the preload scripts and their dialog helpers without a display, the render utils module for
// stand-alone and graph scripts, the lunit library with its runner, the example graph script of the
// "scriptgraph" description, and the "Batch rendering" entry of the script list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "BuiltinRecords.h"
#include "LuaHostFixture.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaScriptManager.h"
#include "services/AppServices.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luatest {
namespace {

using testsupport::LogCapture;

// The current project's scene is the fixture's root graph.
class SceneProject : public testdoubles::RecordingProject {
public:
    // Null until the fixture's constructor points it at its root graph, so a project used outside
    // that fixture reports no scene.
    RootNodeGraph* scene = nullptr;
    RootNodeGraph* sceneGraph() override { return scene; }
};

// The project is a plain member and its address is handed out, so currentProject() gives the same
// non-null project on each call, valid for as long as this manager lives.
class SceneProjectManager : public ProjectManager {
public:
    SceneProject project;
    Project* currentProject() override { return &project; }
};

// The order of the members matters. The scoped services take the address of scenes, so scenes is
// declared first and destroyed after them. The script manager is declared last and is therefore
// destroyed first, while the services and the records still exist.
class BuiltinScriptsTest : public LuaHostTest {
protected:
    // The constructor body runs after the members are built, so the services already point at
    // scenes here. Only the project's scene still has to be filled in.
    BuiltinScriptsTest() { scenes.project.scene = &root; }
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with records
    // that did not load.
    void SetUp() override { ASSERT_TRUE(records.loaded()) << records.error(); }

    // Runs the source as the script manager runs a script (preload scripts first); the error text or "".
    std::string runManaged(const std::string& source, const std::string& name = "test.lua") {
        std::string error;
        // The script manager needs a place for the failing line, but the tests compare only the
        // text, so the number is dropped.
        int line = 0;
        return manager().runScript(source, name, FileName(), nullptr, nullptr, error, line) ? "" : error;
    }
    LuaScriptManager& manager() {
        // Built at the first call and not with the fixture, so a test can first change the
        // environment or start a log capture and have the manager's construction fall under it.
        // Later calls in the same test return the same manager.
        if (!manager_) manager_ = std::make_unique<LuaScriptManager>();
        return *manager_;
    }

    SceneProjectManager scenes;
    testdoubles::ScopedServices sceneServices{&changes, &scenes};
    BuiltinRecords records;

private:
    std::unique_ptr<LuaScriptManager> manager_;
};

TEST_F(BuiltinScriptsTest, EveryScriptRecordIsPackedAndTheListedEntriesReadTheirOwnHeaders) {
    // The numbers are not a plain range: 166 is left out between 165 and 167.
    for (int32_t record : {159, 160, 161, 162, 163, 164, 165, 167, 168, 169, 170, 171}) {
        // The checks below are the same lines for each record, so the trace is what tells which
        // number failed.
        SCOPED_TRACE(record);
        const std::string text = BuiltinRecords::text(record);
        ASSERT_FALSE(text.empty());
        // Searching backwards from position 0 can match only at position 0, so this is a prefix
        // test. A header further down in the text would give npos and fail.
        EXPECT_EQ(text.rfind("-- @author ", 0), 0u) << "the header comes first";
    }
    const std::vector<ScriptEntry>& entries = manager().scripts();
    // Fatal, because the entries 0 to 2 are read by index right after it.
    ASSERT_GE(entries.size(), 3u);
    // The adders embed their render job scripts, whose header lines must not replace the adder's own.
    EXPECT_EQ(entries[0].name, "Batch rendering");
    EXPECT_EQ(entries[0].description,
              "Adds a batch render job to the scene: one frame for each connected render target.");
    EXPECT_EQ(entries[1].description.rfind("Adds a daylight animation render job", 0), 0u) << entries[1].description;
    EXPECT_EQ(entries[2].description.rfind("Adds a turntable animation render job", 0), 0u) << entries[2].description;
}

// No X display for the scope (the tests run under Xvfb).
class NoDisplay {
public:
    NoDisplay() {
        // The text is copied into a string before the variable is removed, because the pointer
        // from getenv may no longer be valid after unsetenv.
        if (const char* display = std::getenv("DISPLAY")) saved_ = display;
        unsetenv("DISPLAY");
    }
    ~NoDisplay() {
        // When DISPLAY was not set to begin with, nothing was saved and it stays unset. An
        // optional keeps that case apart from a variable that was set to an empty text.
        if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(BuiltinScriptsTest, PreloadScriptsSucceedAndWithoutADisplayTheirDialogHelpersFallBackToPrint) {
    // Has to come before the first call of manager(), so that the manager is built while DISPLAY
    // is already gone.
    NoDisplay noDisplay;
    LogCapture log;
    // Called only to build the manager. The capture is already running, so a preload failure
    // reported during construction would be seen by the next check.
    manager();
    EXPECT_FALSE(log.contains("Preload scripts failed")) << ::testing::PrintToString(log.lines());
    // The helpers must return nil instead of raising an error. A failed assert in the script would
    // come back as error text and break the comparison with the empty string.
    EXPECT_EQ(runManaged("assert(type(lunit) == 'table' and type(lunit.main) == 'function')\n"
                         "assert(veltraUi.messageBox('Render', 'frame saved') == nil)\n"
                         "assert(veltraUi.chooseFile('Output folder', {browseDirectory = true}) == nil)"),
              "");
    EXPECT_TRUE(log.contains("Render: frame saved"));
    EXPECT_TRUE(log.contains("Output folder: no file can be chosen without a dialog"));
}

TEST_F(BuiltinScriptsTest, RenderUtilsServeStandaloneAndGraphScriptsAndCountFramesOfTheAnimation) {
    // Both ends of a time span count as frames: 0 to 1 s at 24 frames per second gives 1 * 24 + 1
    // = 25, and the span {0, 0} gives 0 * 24 + 1 = 1. The root graph also gives 25, because the
    // animated value it owns sets its span. Frame 12 lies at 12 / 24 = 0.5 s, compared with a
    // tolerance because it is a floating point number.
    EXPECT_EQ(runManaged("local utils = require 'veltra_render_utils_lua'\n"
                         "assert(type(utils) == 'table')\n"
                         "local root = veltra.nodegraph.createRootGraph()\n"
                         "local value = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = root}\n"
                         "veltra.node.setAnimator(value, veltra.A_VALUE, {0, 1}, {0, 1}, 0)\n"
                         "assert(utils.frameCount(value, 24) == 25, 'frames of 0 to 1 s: ' .. utils.frameCount(value, 24))\n"
                         "assert(utils.frameCount(root, 24) == 25)\n"
                         "assert(utils.framesInSpan({0, 0}, 24) == 1, 'a still scene has one frame')\n"
                         "assert(math.abs(utils.frameTime(value, 12, 24) - 0.5) < 1e-6)"),
              "");

    NodeGraph* graph = root.createGraph(GT_SCRIPTED, 0, "", false, {0, 0});
    ASSERT_NE(graph, nullptr);
    LogCapture log;
    // The module is required once at the top of the graph script and then used inside onInit, so
    // it has to work both while the script loads and when the graph is initialised. This graph has
    // no animation, hence one frame.
    graph->setAttributeValue(A_SCRIPT, std::string("local utils = require 'veltra_render_utils_lua'\n"
                                                   "assert(type(utils) == 'table')\n"
                                                   "return {onInit = function(self, g)\n"
                                                   "  assert(utils.frameCount(g, 24) == 1, 'the still scene')\n"
                                                   "end}\n"));
    graph->evaluate(false, true);
    // A graph script returns no error text to the test. A script object that exists after the
    // evaluation is taken as the sign of success, and the captured log is printed to explain a
    // failure.
    EXPECT_NE(dynamic_cast<ScriptedGraph*>(graph)->script(), nullptr) << ::testing::PrintToString(log.lines());
    root.deleteItem(graph, false);
}

TEST_F(BuiltinScriptsTest, LunitRunsEveryAssertThroughRunTestsAndOneFailureNamesItsTest) {
    LogCapture log;
    EXPECT_EQ(runManaged(readScript("lunit/lunit_asserts.lua"), "lunit_asserts.lua"), "")
        << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("lunit asserts ok"));

    // A failing run is expected here, so the error text is kept and searched. The test's full name
    // is the script name without its extension, a dot and the function name.
    const std::string failure = runManaged(readScript("lunit/lunit_one_failure.lua"), "lunit_one_failure.lua");
    EXPECT_NE(failure.find("1 of 3 tests failed: lunit_one_failure.test_compares_wrongly"), std::string::npos)
        << failure;
    // The summary goes into the error text, while the reason for the single failure goes to the
    // log, so both places are checked.
    EXPECT_TRUE(log.contains("FAIL lunit_one_failure.test_compares_wrongly: one is not two: expected 1 but was 2"))
        << ::testing::PrintToString(log.lines());
}

TEST_F(BuiltinScriptsTest, LunitHasExactlyTheDocumentedAsserts) {
    auto script = standalone("");
    std::string error;
    int line = 0;
    // Must succeed first, since the next step reads the global lunit table in this same state.
    ASSERT_TRUE(manager().runInState(*script, "asserts", error, line)) << error;
    // The filter leaves out other functions such as lunit.main. Lua's pairs gives no fixed order,
    // so the names are sorted before they are joined, and the result stays in a global that the
    // test reads back at the end.
    EXPECT_EQ(runIn(*script, "local names = {}\n"
                             "for name, value in pairs(lunit) do\n"
                             "  if type(value) == 'function' and (name == 'fail' or name:find('^assert_')) then\n"
                             "    names[#names + 1] = name\n"
                             "  end\n"
                             "end\n"
                             "table.sort(names)\n"
                             "assertNames = table.concat(names, ' ')"),
              "");
    // The "lunit" module description has one paragraph per assert, each opening with its call form.
    const std::string& description = LuaApiRegistry::instance().findModule("lunit").description;
    std::vector<std::string> documented;
    // A name counts only at the start of the text or after a blank line, and only with an opening
    // bracket right behind it. An assert mentioned inside a paragraph is therefore not collected.
    // Group 1 holds the bare name without the bracket.
    const std::regex paragraph(R"((?:^|\n\n)(fail|assert_\w+)\()");
    for (auto it = std::sregex_iterator(description.begin(), description.end(), paragraph);
         it != std::sregex_iterator(); ++it)
        documented.push_back((*it)[1]);
    std::sort(documented.begin(), documented.end());
    // Guards the comparison below against a pattern that finds too little, and fixes the number of
    // asserts. A new assert needs its paragraph and a new count here.
    ASSERT_EQ(documented.size(), 26u);
    std::string documentedNames;
    // Joined with single spaces and none in front, the same form as table.concat gives on the Lua
    // side, so the two lists can be compared as one string.
    for (const std::string& name : documented) documentedNames += (documentedNames.empty() ? "" : " ") + name;
    EXPECT_EQ(globalString(*script, "assertNames"), documentedNames);
}

// The program's start-up appends this record to the "scriptgraph" description (tests/app runs that).
TEST_F(BuiltinScriptsTest, TheDocumentedExampleGraphScriptInitialisesAndEvaluates) {
    const std::string example = BuiltinRecords::text(165);
    ASSERT_FALSE(example.empty());
    NodeGraph* graph = root.createGraph(GT_SCRIPTED, 0, "", false, {0, 0});
    LogCapture log;
    graph->setAttributeValue(A_SCRIPT, example);
    graph->evaluate(false, true);
    // A second pass, so that the log check below also covers evaluating a graph that has already
    // been set up.
    graph->evaluate(false, true);
    EXPECT_NE(dynamic_cast<ScriptedGraph*>(graph)->script(), nullptr);
    EXPECT_FALSE(log.contains("Lua script graph")) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(graph->inputLinkers().size(), 1u);
    std::vector<NodeItem*> doubled;
    graph->findItemsByName("doubled", doubled, false);
    ASSERT_EQ(doubled.size(), 1u);
    // The example doubles its input. Nothing is connected to the one input linker, so its default
    // 1 is used and 2 * 1 = 2 is expected.
    EXPECT_FLOAT_EQ(doubled[0]->getAttributeValue<float>(A_VALUE), 2.0f) << "twice the default input 1";
    root.deleteItem(graph, false);
}

TEST_F(BuiltinScriptsTest, TheBatchRenderingEntryAddsOneSelectedRenderJobGraph) {
    std::string error;
    // Index 0 is the entry "Batch rendering", as the first test checks. The call depends on that
    // position in the list, not on the name.
    ASSERT_TRUE(manager().runUserScript(0, nullptr, error)) << error;
    std::vector<NodeGraph*> jobs;
    root.findGraphs(GT_RENDER_JOB, jobs, true);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]->name(), "Batch render job");
    EXPECT_NE(dynamic_cast<ScriptedGraph*>(jobs[0])->script(), nullptr) << "its script loaded";
    EXPECT_EQ(jobs[0]->inputLinkers().size(), 1u) << "one free render target input";
    std::vector<NodeItem*> selected;
    changes.selectedItems(selected);
    // Comparing whole vectors checks two things at once: the new job is selected, and nothing else
    // is.
    EXPECT_EQ(selected, (std::vector<NodeItem*>{jobs[0]}));
}

}  // namespace
}  // namespace Veltra::luatest
