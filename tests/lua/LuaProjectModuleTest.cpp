// veltra.project in script states over the project manager double: the script's project (the current one for
// stand-alone scripts, the owner of a scripted graph's root graph), load and reset refused to scripted graphs,
// and the selection with its observers.
#include <gtest/gtest.h>

#include <string>

#include "LuaModuleTestFixture.h"
#include "lua/host/LuaGraphScript.h"

namespace Veltra::luatest {
namespace {

// The tests set up the project double in C++, run Lua chunks against it, then read its counters,
// the log or the number of observer calls. run() uses the fixture's stand-alone script; tests
// about scripted graphs build their own LuaGraphScript and go through runIn(). The observer counts
// each notification and ignores the flag that comes with it. It is registered by address, so a
// test has to remove it before it goes out of scope.
class CountingSelectionObserver : public SelectionObserver {
public:
    int calls = 0;
    void selectionChanged(bool) override { ++calls; }
};

class LuaProjectModuleTest : public LuaModuleTest {};

TEST_F(LuaProjectModuleTest, StandaloneScriptsSeeTheCurrentProjectsFile) {
    EXPECT_EQ(run("assert(veltra.project.getCurrentProject() == '')\n"
                  "assert(veltra.project.loadedFromPackage() == false)\n"
                  "assert(veltra.project.getSceneGraph() == nil)"),
              "");
    // The name is set after the script was made and has already run once, so the module must read
    // it at the time of the call.
    projects.project.projectFileName.set("/tmp/saved/scene.vls");
    EXPECT_EQ(run("assert(veltra.project.getCurrentProject() == '/tmp/saved/scene.vls')"), "");
}

TEST_F(LuaProjectModuleTest, AScriptedGraphWorksOnTheProjectOwningItsRootGraph) {
    auto& current = projects.project;
    current.projectSettingsNode = nullptr;  // the current project has none: a lookup there gives nil
    // A second project with its own file name and counters shows which of the two the module
    // turned to.
    testdoubles::RecordingProject owner;
    // Declared after its owner, the graph is destroyed first, so the pointer it was given stays
    // valid for its whole life.
    RootNodeGraph ownerScene(standardGraphInfo(), &owner);
    owner.projectFileName.set("/tmp/owner.vls");
    LuaGraphScript graph("return {}", "", FileName());
    lua_State* L = graph.state();
    pushNodeGraph(L, apiHandle(static_cast<NodeGraph*>(&ownerScene)));
    // This registry entry tells the module which graph the script belongs to. lua_setfield also
    // pops the handle pushed above, which leaves the stack as it was.
    lua_setfield(L, LUA_REGISTRYINDEX, kScriptGraphRegistryKey);
    EXPECT_EQ(runIn(graph, "assert(veltra.project.getCurrentProject() == '/tmp/owner.vls')"), "");
    // Asking for the file name must not touch the settings, so the count of 1 below comes from
    // getProjectSettings alone.
    EXPECT_EQ(owner.projectSettingsRequests, 0);
    EXPECT_EQ(runIn(graph, "veltra.project.getProjectSettings()"), "");
    EXPECT_EQ(owner.projectSettingsRequests, 1);
    EXPECT_EQ(current.projectSettingsRequests, 0);
}

TEST_F(LuaProjectModuleTest, ScriptedGraphsMayNeitherLoadNorReset) {
    LuaGraphScript graph("return {}", "", FileName());
    // The text in front that says where the error arose is taken off, so the whole message can be
    // compared.
    EXPECT_EQ(withoutPosition(runIn(graph, "veltra.project.load('/tmp/x.vls')")),
              "The function veltra.project.load cannot be called by scripted graphs.");
    EXPECT_EQ(withoutPosition(runIn(graph, "veltra.project.reset()")),
              "The function veltra.project.reset cannot be called by scripted graphs.");
    // A stand-alone script gets past the ban and fails later, at the missing path.
    EXPECT_EQ(run("fails('string expected', veltra.project.load)"), "");
}

TEST_F(LuaProjectModuleTest, ResetDiscardsUnsavedChangesWithAWarningAndAFailedLoadDiscardsNothing) {
    // Without this flag there would be nothing to discard, and reset would have no reason to warn.
    projects.project.modified = true;
    testsupport::LogCapture log;
    EXPECT_EQ(run("assert(veltra.project.load('/tmp/none.vls') == false)"), "");
    // This has to be checked before the reset, because the same capture goes on to collect the
    // warning expected below.
    EXPECT_FALSE(log.contains("are discarded")) << "nothing was replaced";
    EXPECT_EQ(run("assert(veltra.project.reset() == true)"), "");
    EXPECT_TRUE(log.contains("Unsaved changes of the project \"untitled\" are discarded."))
        << ::testing::PrintToString(log.lines());
}

TEST_F(LuaProjectModuleTest, SelectionKeepsItsOrderAndTellsObserversOnlyOfChanges) {
    CountingSelectionObserver observer;
    changes.addSelectionObserver(&observer);
    EXPECT_EQ(run("assert(#veltra.project.getSelection() == 0)\n"
                  "veltra.project.clearSelection()"),
              "");
    // Neither reading the selection nor clearing an empty one counts as a change.
    EXPECT_EQ(observer.calls, 0) << "clearing an empty selection";
    EXPECT_EQ(run("local n = veltra.node.create{graphOwner = scene, type = veltra.NT_FLOAT}\n"
                  "local g = veltra.nodegraph.create{graphOwner = scene}\n"
                  "veltra.project.select(n)\n"
                  "veltra.project.select(g)\n"
                  "local s = veltra.project.getSelection()\n"
                  "assert(#s == 2 and s[1] == n and s[2] == g)\n"
                  "veltra.project.deselect(n)\n"
                  "s = veltra.project.getSelection()\n"
                  "assert(#s == 1 and s[1] == g)\n"
                  "fails('veltra', veltra.project.select, {})\n"
                  "veltra.project.clearSelection()\n"
                  "assert(#veltra.project.getSelection() == 0)"),
              "");
    // The four calls are select(n), select(g), deselect(n) and the clearing of the remaining g.
    // The refused select({}) adds none.
    EXPECT_EQ(observer.calls, 4);
    changes.removeSelectionObserver(&observer);
}

}  // namespace
}  // namespace Veltra::luatest
