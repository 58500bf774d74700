// Scripted graphs running real Lua through the scripting host: the callbacks in their order, a failing
// onEvaluate, the modules of a plain-file script, copies and the script's stored data across a save and a
// reload of the scene.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "LuaHostFixture.h"
#include "files/VlsReader.h"
#include "files/VlsWriter.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace Veltra::luatest {
namespace {

// Prints "<tag> <callback>" for each callback, so that the log shows their order.
std::string tracingScript(const std::string& tag, const std::string& evaluateBody = "return true") {
    // The body comes after the print, so "evaluate" is traced even when the body raises an error,
    // and a "return true" is still the last statement of its block, as Lua demands. The tag must
    // consist of word characters, or printed() drops its lines.
    return "local t = {}\n"
           "function t.onInit(self, g) print('" + tag + " init') end\n"
           "function t.onEvaluate(self, g) print('" + tag + " evaluate') " + evaluateBody + " end\n"
           "function t.onShutdown(self, g) print('" + tag + " shutdown') end\n"
           "return t\n";
}

// Sets scripts on a scripted graph and judges the host by what the scripts print. setScript()
// changes the text and evaluates, and printed() then returns the traced lines that are new in the
// log, so each test compares one step at a time. The position in the log is the state the calls
// share.
class ScriptedGraphRunTest : public LuaHostTest {
protected:
    testsupport::LogCapture log;
    // Initialised after the base class and after log, so root exists and whatever creating the
    // graph logs is captured. The static cast relies on GT_SCRIPTED yielding a ScriptedGraph.
    ScriptedGraph* graph = static_cast<ScriptedGraph*>(root.createGraph(GT_SCRIPTED, 0, "", false, {0, 0}));

    // One call covers the whole change: the previous script, if there is one, shuts down, and the
    // new one runs onInit and onEvaluate once.
    void setScript(ScriptedGraph& target, const std::string& text) {
        target.setAttributeValue(A_SCRIPT, text);
        target.evaluate(false, true);
    }
    // The lines the scripts printed (print writes log lines under "LUA") since the last call, in order.
    std::vector<std::string> printed() {
        // The whole line has to match, so "a init" and "runs 2" pass while other log lines, such
        // as the text of a Lua error, are left out. A script that prints in another form needs its
        // pattern added here.
        static const std::regex traced("^(\\w+ (init|evaluate|shutdown)|runs \\d+)$");
        const std::vector<std::string> all = log.lines();
        std::vector<std::string> lines;
        for (size_t i = seenLines; i < all.size(); ++i)
            if (std::regex_match(all[i], traced)) lines.push_back(all[i]);
        // Counts all log lines, not just the matching ones, because the loop indexes the
        // unfiltered log. Tests call printed() and drop the result to move this mark past their
        // set-up.
        seenLines = all.size();
        return lines;
    }
    size_t seenLines = 0;
    using Lines = std::vector<std::string>;
};

TEST_F(ScriptedGraphRunTest, SettingTheScriptShutsTheOldOneDownThenInitialisesAndEvaluatesOnce) {
    setScript(*graph, tracingScript("a"));
    root.createNode(NT_FLOAT, 0, "", false, false, {0, 0});
    // Stands for something added to the graph while script "a" was set. It must be gone after the
    // change to "b", when a single item is left.
    graph->createNode(NT_FLOAT, 0, "made", false, false, {0, 0});
    printed();
    setScript(*graph, tracingScript("b"));
    EXPECT_EQ(printed(), (Lines{"a shutdown", "b init", "b evaluate"}));
    EXPECT_EQ(graph->items().size(), 1u) << "the reset left only the input node";
    EXPECT_EQ(graph->getAttributeValue<int32_t>(A_EXECUTE), 0);
    EXPECT_FALSE(graph->getAttributeValue<bool>(A_RELOAD));
}

TEST_F(ScriptedGraphRunTest, AnErroringEvaluationShutsDownOnceAndRunsNothingUntilTheScriptChanges) {
    setScript(*graph, tracingScript("a", "error('broken')"));
    // The failing callback still gets its shutdown, and just one, after which the graph holds no
    // script.
    EXPECT_EQ(printed(), (Lines{"a init", "a evaluate", "a shutdown"}));
    EXPECT_TRUE(log.contains("broken"));
    EXPECT_EQ(graph->script(), nullptr);
    printed();
    // Asks for a run while there is no script, so no callback may print.
    graph->setAttributeValue(A_EXECUTE, int32_t(1));
    graph->evaluate(false, true);
    EXPECT_TRUE(printed().empty());
    setScript(*graph, tracingScript("b"));
    // No "a shutdown" comes first here, because "a" was already shut down when its evaluation
    // failed.
    EXPECT_EQ(printed(), (Lines{"b init", "b evaluate"}));
}

TEST_F(ScriptedGraphRunTest, APlainFileScriptRecordsItsRequiredModuleOnce) {
    testsupport::TempDir folder;
    std::filesystem::create_directories(folder / "lib");
    testsupport::writeFileBytes(folder / "lib" / "util.lua", "return {value = 9}");
    const std::string main = (folder / "main.lua").string();
    // Clearing package.loaded makes the second require load the module again instead of returning
    // the cached table. The file is thus loaded more than once, yet may be recorded only once. The
    // assert on 9 shows that 'lib.util' was found as lib/util.lua beside the main script.
    testsupport::writeFileBytes(
        main, "assert(require('lib.util').value == 9)\n"
              "return {onEvaluate = function() package.loaded['lib.util'] = nil; require('lib.util') end}");
    graph->setAttributeValue(A_FILENAME, main);
    graph->evaluate(false, true);
    ASSERT_NE(graph->script(), nullptr) << ::testing::PrintToString(log.lines());
    graph->setAttributeValue(A_EXECUTE, int32_t(1));
    graph->evaluate(false, true);
    const RefPtr<ConstRefArray<char const*>> files = graph->attributes().attribute(A_REQUIRED_LUA_FILENAMES).getStringArray();
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->size(), 1u);
    EXPECT_EQ(std::string((*files)[0]), (folder / "lib" / "util.lua").string());
}

TEST_F(ScriptedGraphRunTest, ACopyHasOneInputNodeAndRunsItsOwnScript) {
    setScript(*graph, tracingScript("s"));
    printed();
    auto* copy = dynamic_cast<ScriptedGraph*>(root.copyItem(graph, 0, nullptr, false));
    ASSERT_NE(copy, nullptr);
    std::vector<Node*> inputs;
    copy->findNodes(NT_SCRIPT_INPUT, inputs, false);
    // Two would mean that the node copied from the original stands beside one the copy made for
    // itself.
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0]->name(), "__inputs__");
    // Nothing evaluates the copy here: copying alone runs its onInit and onEvaluate.
    EXPECT_EQ(printed(), (Lines{"s init", "s evaluate"}));
    ASSERT_NE(copy->script(), nullptr);
    // Both scripts print the tag "s", so the trace can't tell them apart; the different script
    // objects show that the copy has its own.
    EXPECT_NE(copy->script(), graph->script());
    printed();
    root.deleteItem(copy, false);
    EXPECT_EQ(printed(), (Lines{"s shutdown"}));
}

TEST_F(ScriptedGraphRunTest, TheStoredDataSurvivesASaveAndAReload) {
    // onInit counts up from the stored value: a missing one gives 0 + 1 = 1, and the 1 read back
    // from the file gives 2. onEvaluate writes the value back unchanged, so further evaluations
    // don't disturb the count.
    setScript(*graph,
              "return {onInit = function(self) self._storage.runs = (self._storage.runs or 0) + 1\n"
              "  print('runs ' .. self._storage.runs) end,\n"
              "  onEvaluate = function(self) self._storage.runs = self._storage.runs end}");
    EXPECT_EQ(printed(), (Lines{"runs 1"}));
    testsupport::TempDir folder;
    const std::string path = (folder / "scene.vls").string();
    ASSERT_TRUE(writeSceneFile({&root}, path, false));

    printed();
    RootNodeGraph reloaded(standardGraphInfo(), "Scene", kCurrentSceneVersion);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Kept in a named string because the reader is given a pointer into it and must not outlive
    // it.
    const std::string document = text.str();
    uint32_t version = 0;
    VlsReader reader(document.data(), document.size(), FileName(folder.str()), reloaded, version, nullptr, nullptr,
                     nullptr);
    ASSERT_EQ(reader.status(), VlsReader::kSuccess) << reader.errorText();
    std::vector<NodeGraph*> graphs;
    for (const auto& entry : reloaded.items())
        if (entry.first->isGraph() && entry.first->asGraph().type() == GT_SCRIPTED) graphs.push_back(&entry.first->asGraph());
    ASSERT_EQ(graphs.size(), 1u);
    graphs[0]->evaluate(false, true);
    // A single line for loading and evaluating together, so onInit ran once in the reloaded scene,
    // and it started from the saved 1.
    EXPECT_EQ(printed(), (Lines{"runs 2"})) << ::testing::PrintToString(log.lines());
}

}  // namespace
}  // namespace Veltra::luatest
