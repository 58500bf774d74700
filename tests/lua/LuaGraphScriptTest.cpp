// The graph-script protocol on real scripted graphs: the returned table, the callbacks with their defaults,
// _name, _icon, _storage, the error box and its error line, and require through the package loader.
#include <gmock/gmock.h>

#include "ApiHandles.h"
#include "LuaHostFixture.h"
#include "imaging/ImageBuffer.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaChunks.h"
#include "lua/host/LuaGraphScript.h"
#include "lua/host/LuaRenderJobGraphScript.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "nodetypes/services/FileLoaders.h"
#include "nodetypes/services/ResourceRecords.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace Veltra::luatest {
namespace {

using ::testing::HasSubstr;

int probeCalls = 0;

int probe(lua_State*) {
    ++probeCalls;
    return 0;
}

// A 1 x 2 image: the bottom row (first in memory) red at half alpha, the top row opaque blue.
int makeIcon(lua_State* L) {
    RefPtr<ImageBuffer> image = ImageBuffer::create({1, 2}, LDR_RGBA, true);
    const uint8_t pixels[8] = {200, 0, 0, 128, 0, 0, 255, 255};
    std::copy(pixels, pixels + 8, image->bytes());
    pushImage(L, image);
    return 1;
}

int currentGraph(lua_State* L) {
    pushNodeGraph(L, currentScriptedGraph(L));
    return 1;
}

class RenderUtilsRecord : public ResourceRecordSource {
public:
    std::vector<uint8_t> binaryResource(uint32_t record) const override {
        if (record != uint32_t(kRenderUtilsRecord)) return {};
        const std::string text = "return {answer = 42}";
        return std::vector<uint8_t>(text.begin(), text.end());
    }
};

class LuaGraphScriptTest : public LuaHostTest {
protected:
    ScriptedGraph* graph = static_cast<ScriptedGraph*>(root.createGraph(GT_SCRIPTED, 0, "Scripted graph", false, {0, 0}));
    ApiNodeGraph* handle = apiHandle(static_cast<NodeGraph*>(graph));

    static std::unique_ptr<LuaGraphScript> script(const std::string& source) {
        auto made = std::make_unique<LuaGraphScript>(source, "", FileName());
        registerFunction(*made, "probe", &probe);
        registerFunction(*made, "makeIcon", &makeIcon);
        registerFunction(*made, "currentGraph", &currentGraph);
        return made;
    }
    void SetUp() override { probeCalls = 0; }
};

TEST_F(LuaGraphScriptTest, AChunkReturningNoTableFailsAndNoCallbackRuns) {
    for (const char* source : {"local t = {onShutdown = function() probe() end} return 7", "return",
                               "return nil"}) {
        testsupport::LogCapture log;
        auto s = script(source);
        EXPECT_FALSE(s->init(handle)) << source;
        EXPECT_TRUE(log.contains("Script did not return a table")) << source;
        EXPECT_TRUE(s->onShutdown(handle));
        EXPECT_FALSE(s->hasTable());
    }
    EXPECT_EQ(probeCalls, 0);
}

TEST_F(LuaGraphScriptTest, AScriptWithoutCallbacksEvaluatesTrueAndUnchanged) {
    auto s = script("return {}");
    ASSERT_TRUE(s->init(handle));
    bool changed = true;
    EXPECT_TRUE(s->evaluate(handle, changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(s->onShutdown(handle));
    EXPECT_EQ(s->graph(), handle);
    EXPECT_FALSE(s->getFlag("_evaluateAllChanges"));
}

TEST_F(LuaGraphScriptTest, CallbacksGetTheTableAndTheGraph) {
    auto s = script(
        "return {_evaluateAllChanges = true,\n"
        "  onInit = function(self, g) assert(self._graph ~= nil and g ~= nil) probe() end,\n"
        "  onEvaluate = function(self, g) probe() return true end,\n"
        "  onShutdown = function(self, g) probe() end}");
    ASSERT_TRUE(s->init(*graph));
    EXPECT_TRUE(s->getFlag("_evaluateAllChanges"));
    bool changed = false;
    EXPECT_TRUE(s->evaluate(*graph, changed));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(s->onShutdown(*graph));
    EXPECT_EQ(probeCalls, 3);
    EXPECT_EQ(lua_gettop(s->state()), 0) << "the callbacks leave the stack as they found it";
}

TEST_F(LuaGraphScriptTest, ErrorsAreShownUnderTheGraphsNameAndFailTheCall) {
    testsupport::LogCapture log;
    auto s = script("return {onEvaluate = function() error({}) end, onShutdown = function() error('down') end}");
    ASSERT_TRUE(s->init(handle));
    bool changed = false;
    EXPECT_FALSE(s->evaluate(handle, changed));
    EXPECT_FALSE(s->onShutdown(handle));
    EXPECT_TRUE(log.contains("down"));
    EXPECT_EQ(lua_gettop(s->state()), 0);
}

TEST_F(LuaGraphScriptTest, ASyntaxErrorGivesItsLine) {
    auto s = script("local a = 1\nlocal b = 2\nlocal = 3\nreturn {}");
    std::string error;
    unsigned line = 0;
    EXPECT_FALSE(s->load("Scripted graph", error, line));
    EXPECT_EQ(line, 3u);
    EXPECT_THAT(error, ::testing::StartsWith("Scripted graph: "));
    testsupport::LogCapture log;
    EXPECT_FALSE(s->init(handle));
    EXPECT_TRUE(log.contains(":3:"));
}

TEST_F(LuaGraphScriptTest, NameRenamesOnlyAGraphThatKeepsItsDefaultName) {
    auto s = script("return {_name = 'From script'}");
    ASSERT_TRUE(s->init(handle));
    EXPECT_EQ(graph->name(), "From script");

    graph->setName("Chosen by the user");
    auto again = script("return {_name = 'From script'}");
    ASSERT_TRUE(again->init(handle));
    EXPECT_EQ(graph->name(), "Chosen by the user");

    graph->setName("Scripted graph");
    auto empty = script("return {_name = ''}");
    ASSERT_TRUE(empty->init(handle));
    EXPECT_EQ(graph->name(), "Scripted graph");
}

TEST_F(LuaGraphScriptTest, ANameOfAnotherTypeFailsInsideTheProtectedCall) {
    testsupport::LogCapture log;
    auto s = script("return {_name = {}}");
    EXPECT_FALSE(s->init(handle));
    EXPECT_TRUE(log.contains("string expected, got table"));
    EXPECT_FALSE(s->hasTable());
}

TEST_F(LuaGraphScriptTest, TheIconIsTakenTurnedOverAndPremultipliedAndIsNilAfterwards) {
    auto s = script("return {_icon = makeIcon(), onInit = function(self) assert(self._icon == nil) end}");
    ASSERT_TRUE(s->init(handle));
    const ScriptedGraph::IconPixels* icon = graph->scriptIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 1u);
    EXPECT_EQ(icon->height, 2u);
    // Top row first: opaque blue, then the red row at half alpha (blue, green, red, alpha).
    const std::vector<uint8_t> expected{255, 0, 0, 255, 0, 0, uint8_t(128 * 200 / 255), 128};
    EXPECT_EQ(icon->bgra, expected);
}

TEST_F(LuaGraphScriptTest, StorageComesBackAtTheNextInit) {
    auto writer = script(readScript("graph_storage_write.lua"));
    ASSERT_TRUE(writer->init(handle));
    bool changed = false;
    ASSERT_TRUE(writer->evaluate(handle, changed));
    EXPECT_STRNE(graph->attributes().attribute(A_SCRIPT_STORAGE).getString(), "");

    testsupport::LogCapture log;
    auto reader = script(readScript("graph_storage_read.lua"));
    EXPECT_TRUE(reader->init(handle)) << ::testing::PrintToString(log.lines());
}

TEST_F(LuaGraphScriptTest, UnreadableStorageStartsEmptyWithOneErrorLine) {
    graph->attributes().attribute(A_SCRIPT_STORAGE).setString("{not json");
    testsupport::LogCapture log;
    auto s = script("return {onInit = function(self) assert(next(self._storage) == nil) end}");
    EXPECT_TRUE(s->init(handle));
    EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
}

TEST_F(LuaGraphScriptTest, TheScriptedGraphIsKnownToTheState) {
    auto s = script("local g = currentGraph() assert(g ~= nil) return {}");
    EXPECT_TRUE(s->init(handle));
    EXPECT_EQ(currentScriptedGraph(s->state()), handle);
    auto standaloneScript = standalone("");
    EXPECT_EQ(currentScriptedGraph(standaloneScript->state()), nullptr);
}

TEST_F(LuaGraphScriptTest, RequireServesTheRenderUtilitiesInBothModes) {
    RenderUtilsRecord record;
    ResourceRecordSource* before = ResourceRecords::setSource(&record);
    auto standaloneScript = standalone("return require('veltra_render_utils_lua').answer");
    std::string error;
    int value = 0;
    EXPECT_TRUE(run(*standaloneScript, error, &value)) << error;
    EXPECT_EQ(value, 42);
    EXPECT_THAT(runIn(*standaloneScript, "require 'no_such_module'"), HasSubstr("module 'no_such_module' not found"));

    auto s = script("assert(require('veltra_render_utils_lua').answer == 42) return {}");
    EXPECT_TRUE(s->init(handle));
    ResourceRecords::setSource(before);
}

TEST_F(LuaGraphScriptTest, AnEmbeddedScriptLoadsItsListedModuleFiles) {
    RenderUtilsRecord record;
    ResourceRecordSource* before = ResourceRecords::setSource(&record);
    testsupport::TempDir folder;
    testsupport::writeFileBytes(folder / "util.lua", "return {value = 5}");
    graph->addRequiredModuleFile(FileName((folder / "util.lua").string()));

    testsupport::LogCapture log;
    auto s = script(readScript("graph_requires.lua"));
    EXPECT_TRUE(s->init(handle)) << ::testing::PrintToString(log.lines());
    ResourceRecords::setSource(before);
}

TEST_F(LuaGraphScriptTest, APlainFileScriptRecordsTheModulesBesideItAndLuaFindsThem) {
    testsupport::TempDir folder;
    std::filesystem::create_directories(folder / "lib");
    testsupport::writeFileBytes(folder / "lib" / "util.lua", "return {value = 9}");
    const std::string main = (folder / "main.lua").string();
    const std::string source = "assert(require('lib.util').value == 9) assert(not pcall(require, 'lib.none')) return {}";
    testsupport::writeFileBytes(main, source);
    graph->attributes().attribute(A_FILENAME).setString(main.c_str());
    graph->setScriptFile(loadTextFile(PackagedFileName(FileName(main), FileName()), true));
    ASSERT_TRUE(graph->isPlainFileScript());

    LuaGraphScript s(source, "", FileName(folder.str()));
    testsupport::LogCapture log;
    EXPECT_TRUE(s.init(handle)) << ::testing::PrintToString(log.lines());
    const RefPtr<ConstRefArray<char const*>> files = graph->attributes().attribute(A_REQUIRED_LUA_FILENAMES).getStringArray();
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->size(), 1u);
    EXPECT_EQ(std::string((*files)[0]), (folder / "lib" / "util.lua").string());
}

TEST_F(LuaGraphScriptTest, RenderJobCallbacksGiveTheTargetAndTheSkipFlag) {
    Node* target = root.createNode(NT_TEX_FLOAT, 0, "target", false, false, {0, 0});
    LuaRenderJobGraphScript s(
        "return {onIterate = function(self, g, frame) if frame == 2 then return nil, true end\n"
        "  return currentTarget(), false end,\n"
        "  onStartIteration = function() probe() end}",
        "", FileName());
    registerFunction(s, "probe", &probe);
    lua_pushcfunction(s.state(), [](lua_State* L) {
        lua_getglobal(L, "targetNode");
        return 1;
    });
    lua_setglobal(s.state(), "currentTarget");
    pushNode(s.state(), apiHandle(target));
    lua_setglobal(s.state(), "targetNode");
    ASSERT_TRUE(s.init(handle));

    Node* renderTarget = nullptr;
    bool skip = true;
    EXPECT_TRUE(s.onIterate(*graph, 1, renderTarget, skip));
    EXPECT_EQ(renderTarget, target);
    EXPECT_FALSE(skip);
    EXPECT_TRUE(s.onIterate(*graph, 2, renderTarget, skip));
    EXPECT_EQ(renderTarget, nullptr);
    EXPECT_TRUE(skip);
    EXPECT_TRUE(s.onStartIteration(*graph));
    EXPECT_TRUE(s.onFinishIteration(*graph));
    EXPECT_EQ(probeCalls, 1);

    testsupport::LogCapture log;
    LuaRenderJobGraphScript bad("return {onIterate = function() return 5 end}", "", FileName());
    ASSERT_TRUE(bad.init(handle));
    EXPECT_FALSE(bad.onIterate(*graph, 1, renderTarget, skip));
    EXPECT_TRUE(log.contains("veltra.node expected"));
}

TEST_F(LuaGraphScriptTest, TheFactoryMakesTheScriptOfTheGraphType) {
    std::unique_ptr<GraphScript> plain = createGraphScript("return {}", FileName(), false);
    std::unique_ptr<GraphScript> job = createGraphScript("-- @script-id job.id\nreturn {}", FileName(), true);
    EXPECT_NE(dynamic_cast<LuaGraphScript*>(plain.get()), nullptr);
    EXPECT_EQ(dynamic_cast<LuaRenderJobGraphScript*>(plain.get()), nullptr);
    EXPECT_NE(dynamic_cast<LuaRenderJobGraphScript*>(job.get()), nullptr);
    EXPECT_EQ(dynamic_cast<LuaScript*>(job.get())->scriptId(), "job.id") << "the id comes from the header";
    EXPECT_EQ(dynamic_cast<LuaScript*>(plain.get())->scriptId(), "");
    EXPECT_TRUE(plain->init(*graph));
}

}  // namespace
}  // namespace Veltra::luatest
