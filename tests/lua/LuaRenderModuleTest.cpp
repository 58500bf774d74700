// The render module's functions against the render engine double, and the render records they hand out: device
// indices, memory figures, mode checks, the region, render passes and the displayed pass, synchronous tonemaps,
// statistics, previews and the documented prototypes.
#include <gtest/gtest.h>

#include <string>

#include "ApiHandles.h"
#include "LuaModuleTestFixture.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaRenderRecords.h"
#include "luatestsupport/TestRenderEngine.h"
#include "nodes/NodePin.h"

namespace Veltra::luatest {
namespace {

using luatestsupport::TestRenderEngine;
using testsupport::LogCapture;

// Runs short Lua chunks against a TestRenderEngine and checks both what the script sees and what
// the engine double recorded. The fixture wires a render passes node to a render target and hands
// the script a mesh and a material as globals. The module tests set fields of the engine first,
// because those decide what the called functions report, and then call run(), which returns the
// error text or an empty string on success. The LuaRenderRecordsTest cases need no engine: they
// build the record types directly and check their defaults, their conversions and their registered
// prototypes.
class LuaRenderModuleTest : public LuaModuleTest {
protected:
    LuaRenderModuleTest() {
        // With two devices the valid Lua indices are 1 and 2, so the argument test can use 0 and 3
        // as the nearest values outside the range.
        engine.deviceCount = 2;
        target = add(NT_RENDERTARGET);
        passes = add(NT_RENDER_PASSES);
        // This link is what makes a pin switched on in passes count for the render target; the
        // displayed pass test depends on it.
        target->pin(P_RENDER_PASSES)->connectTo(passes, 0);
        lua_State* L = script->state();
        // Only the first pair names its type; the second braced element takes the type deduced
        // from it.
        for (auto [name, node] : {std::pair{"mesh", add(NT_GEO_MESH)}, {"mat", add(NT_MAT_DIFFUSE)}}) {
            pushNode(L, apiHandle(node));
            lua_setglobal(L, name);
        }
    }
    Node* add(NodeType type) { return root.createNode(type, 0, "", false, true, {0, 0}); }

    // No test passes the engine to a chunk, yet the module's calls reach it, so it has to exist
    // before the first run().
    TestRenderEngine engine;
    Node* target = nullptr;
    Node* passes = nullptr;
};

TEST_F(LuaRenderModuleTest, FunctionsCheckTheirArguments) {
    // The second string only has to occur somewhere in the error, so a position prefix or further
    // text does no harm. The table {1, [3] = 2} has a hole at index 2 and therefore does not count
    // as a regular array.
    const std::pair<const char*, const char*> cases[] = {
        {"veltra.render.getDeviceProperties(0)", "Invalid device index: 0"},
        {"veltra.render.getDeviceProperties(3)", "Invalid device index: 3"},
        {"veltra.render.setRenderDeviceActive(3, true)", "Invalid device index: 3"},
        {"veltra.render.setRenderDeviceActive(1, 1)", "bad argument #2"},
        {"veltra.render.setSubSampleMode(0)", "invalid sub-sampling mode"},
        {"veltra.render.setSubSampleMode(3)", "invalid sub-sampling mode"},
        {"veltra.render.setSubSampleMode(5)", "invalid sub-sampling mode"},
        {"veltra.render.setSubSampleMode('x')", "bad argument #1"},
        {"veltra.render.setClayMode(3)", "invalid clay mode"},
        {"veltra.render.setClayMode(-1)", "invalid clay mode"},
        {"veltra.render.synchronousTonemap(0, {1, [3] = 2})", "Expecting regular array as argument 2"},
        {"veltra.render.synchronousTonemap(0, 'pass')", "bad argument #2"},
        {"veltra.render.setDisplayRenderPassId(1004)", "failed set display render pass to \""},
    };
    for (const auto& [call, message] : cases) {
        const std::string error = run(call);
        EXPECT_NE(error.find(message), std::string::npos) << call << ": " << error;
    }
    // Two of the cases call setRenderDeviceActive, one with a bad index and one with a number in
    // place of a boolean. An empty list shows that both were refused before the engine was
    // touched.
    EXPECT_TRUE(engine.activated.empty());
}

TEST_F(LuaRenderModuleTest, DevicesAndMemory) {
    // The engine counts bytes and the script reads millions of bytes: 2500000000 becomes 2500. The
    // free figure stays 0 here, so it is not worked out as total minus used, which would give
    // 5500.
    engine.memoryUsed = 2500000000ull;
    engine.memoryTotal = 8000000000ull;
    // Two different values, so that swapped triangle counters would show up in the asserts.
    engine.counters[0] = 7;
    engine.counters[1] = 9;
    EXPECT_EQ(run("assert(veltra.render.getDeviceCount() == 2)\n"
                  "local d = veltra.render.getDeviceProperties(2)\n"
                  "assert(d.index == 2 and d.name == 'other' and d.computeModel == 51 and d.active == false)\n"
                  "assert(veltra.render.getDeviceProperties(1).active == true)\n"
                  "veltra.render.setRenderDeviceActive(2, true)\n"
                  "local m = veltra.render.getMemoryUsage()\n"
                  "assert(m.usedMemory == 2500 and m.totalMemory == 8000 and m.freeMemory == 0)\n"
                  "assert(m.triangleCount == 7 and m.displTriangleCount == 9)"),
              "");
    // Lua counts devices from 1 and the engine from 0, so device 2 in the script arrives here as
    // 1.
    EXPECT_EQ(engine.activated, (std::vector<unsigned>{1}));
}

TEST_F(LuaRenderModuleTest, ModesRegionAndChangeLevel) {
    // The engine's change level has 64 bits, of which the script gets the low 32: 4294967296 + 5
    // reads as 5.
    engine.currentLevel = (uint64_t(1) << 32) + 5;
    EXPECT_EQ(run("veltra.render.setSubSampleMode(4) veltra.render.setClayMode(2)\n"
                  "assert(veltra.render.getSubSampleMode() == 4 and veltra.render.getClayMode() == 2)\n"
                  "assert(veltra.render.getChangeLevel() == 5)"),
              "");
    // Five different numbers tell the fields apart. Lua arrays start at 1, so regionMin[2] is the
    // y value 6 and regionMax[1] is the x value 7.
    engine.setRenderRegion(true, {5, 6}, {7, 8}, 9);
    EXPECT_EQ(run("local r = veltra.render.getRenderRegion()\n"
                  "assert(r.active and r.regionMin[2] == 6 and r.regionMax[1] == 7 and r.featherWidth == 9)\n"
                  "veltra.render.setRenderRegion{active = true}"),
              "");
    EXPECT_TRUE(engine.regionActive);
    // A table with just the active key replaces the whole region: the keys left out become zero
    // and do not keep the 5 to 9 set above.
    EXPECT_EQ(engine.regionMin, (Vec2<unsigned int>{0, 0}));
    EXPECT_EQ(engine.regionMax, (Vec2<unsigned int>{0, 0}));
    EXPECT_EQ(engine.featherWidth, 0u);
    EXPECT_EQ(run("veltra.render.setRenderRegion{regionMin = {3}, regionMax = {4, 5, 6}}"), "");
    // Short and long arrays are both accepted. {3} leaves y at 0, and the third element of {4, 5,
    // 6} is ignored.
    EXPECT_EQ(engine.regionMin, (Vec2<unsigned int>{3, 0}));
    EXPECT_EQ(engine.regionMax, (Vec2<unsigned int>{4, 5}));
}

TEST_F(LuaRenderModuleTest, RenderPassesAndTheDisplayedPass) {
    EXPECT_EQ(run("local p = veltra.render.getRenderPassInfo(0)\n"
                  "assert(p.name == 'Beauty' and p.shortName == 'Main' and p.pinId == 0 and not p.isInfo)\n"
                  "local ids = veltra.render.getAllRenderPassIds()\n"
                  "assert(#ids > 1 and ids[1] == 0)\n"
                  "veltra.render.setDisplayRenderPassId(0)\n"
                  "assert(veltra.render.getDisplayRenderPassId() == 0)"),
              "");
    // Pass 0 needs no render target; another pass needs its pin switched on.
    EXPECT_EQ(engine.asyncPasses, (std::vector<RenderPassId>{RENDER_PASS_BEAUTY}));
    // From here on the engine has a render target, so the state of the pass pins can be looked up.
    engine.renderTarget = apiHandle(target);
    PinId pin = P_UNKNOWN;
    // The pin is derived from the pass id. It has to be found, because the pin is dereferenced
    // further down.
    ASSERT_TRUE(ApiInfo::findPinIdForRenderPassId(RENDER_PASS_Z_DEPTH, pin));
    const std::string setZDepth = "veltra.render.setDisplayRenderPassId(" + std::to_string(RENDER_PASS_Z_DEPTH) + ")";
    // The pin is still off, so the pass is refused, and the message carries the display name of
    // the pass. The streamed run() is evaluated only when the expectation fails.
    EXPECT_NE(run(setZDepth).find("failed set display render pass to \"Z-depth\""), std::string::npos)
        << run(setZDepth);
    passes->pin(pin)->setBool(true, 0, false);
    EXPECT_EQ(run(setZDepth), "");
    // The new pass replaces Beauty in the engine's list and is not added to it.
    EXPECT_EQ(engine.asyncPasses, (std::vector<RenderPassId>{RENDER_PASS_Z_DEPTH}));
    // Sets up a state with two asynchronous passes, in which the getter still answers with a pass
    // id and logs the count instead of raising an error.
    engine.asyncPasses = {RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH};
    LogCapture log;
    EXPECT_EQ(run("assert(veltra.render.getDisplayRenderPassId() == 0)"), "");
    EXPECT_TRUE(log.contains("invalid number of tonemap passes 2"));
}

TEST_F(LuaRenderModuleTest, SynchronousTonemapInItsThreeForms) {
    engine.tonemapPasses = {RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH};
    const std::string z = std::to_string(RENDER_PASS_Z_DEPTH);
    // An empty list asks for no passes, so the answer is an empty table and the engine's tonemap
    // count stays at 0.
    EXPECT_EQ(run("local none = veltra.render.synchronousTonemap(0, {})\n"
                  "assert(type(none) == 'table' and next(none) == nil)"),
              "");
    EXPECT_EQ(engine.tonemaps, 0);
    // The second argument picks the form of the result: without it there is a list of the engine's
    // passes, a table gives a list of the passes named in it, and a number gives a single record.
    // Pass 1004 is not among the two tonemapped passes, so the single form returns nil.
    EXPECT_EQ(run("local all = veltra.render.synchronousTonemap(0)\n"
                  "assert(#all == 2 and all[2].renderPassId == " + z + " and all[1].image ~= all[2].image)\n"
                  "local list = veltra.render.synchronousTonemap(0, {" + z + "})\n"
                  "assert(#list == 1 and list[1].renderPassId == " + z + ")\n"
                  "local one = veltra.render.synchronousTonemap(0, 0)\n"
                  "assert(one.renderPassId == 0 and type(one.image) == 'userdata')\n"
                  "assert(veltra.render.synchronousTonemap(0, 1004) == nil)"),
              "");
    // A failed tonemap raises a Lua error, unlike a pass that is merely absent, which gives nil.
    engine.tonemapSucceeds = false;
    EXPECT_NE(run("veltra.render.synchronousTonemap(0)").find("Tonemapping failed"), std::string::npos);
}

TEST_F(LuaRenderModuleTest, StatisticsPreviewsAndTargets) {
    // The engine has no render target in this test, hence the nil node. A mesh in place of a
    // material, an empty size and a width of 4097 make preview return nil without an error.
    EXPECT_EQ(run("local s = veltra.render.getRenderResultStatistics()\n"
                  "assert(s.size[1] == 2 and s.subsampleMode == 1 and s.renderState == 1)\n"
                  "assert(veltra.render.getRenderTargetNode() == nil)\n"
                  "assert(veltra.render.preview{materialNode = mesh} == nil)\n"
                  "assert(veltra.render.preview{materialNode = mat, size = {0, 0}} == nil)\n"
                  "assert(veltra.render.preview{materialNode = mat, size = {4097, 10}} == nil)\n"
                  "local image = veltra.render.preview{materialNode = mat}\n"
                  "assert(type(image) == 'userdata')"),
              "");
    // Of the four preview calls only the last reaches the engine; the other three are turned down
    // beforehand.
    EXPECT_EQ(engine.previews, 1);
}

TEST(LuaRenderRecordsTest, DefaultsAndPrototypes) {
    // Without a source the statistics record still has its full set of properties, filled with
    // defaults.
    const LuaRenderResultStatistics empty(nullptr);
    EXPECT_EQ(empty.property("subsampleMode").value().toInt(), 1);
    EXPECT_EQ(empty.property("renderState").value().toInt(), 0);
    EXPECT_TRUE(empty.property("tonemapPasses").arrayValue().empty());
    // An exact count, so adding or removing a property means updating this number.
    EXPECT_EQ(empty.properties().size(), 20u);

    const LuaPreviewRenderProperties preview;
    EXPECT_EQ(preview.size(), (Vec2<unsigned int>{100, 100}));
    EXPECT_EQ(preview.maxSamples(), 64);
    EXPECT_FLOAT_EQ(preview.objectSize(), 0.1f);
    EXPECT_EQ(preview.objectType(), 2);
    const LuaRenderProperties start;
    EXPECT_FLOAT_EQ(start.maxRenderTime(), 86400.0f);
    EXPECT_FALSE(start.callback().isValid());
    EXPECT_EQ(LuaRenderResult().property("renderPassId").value().toInt(), -1);

    const LuaRenderPassInfo unknown(12345);
    EXPECT_EQ(unknown.property("renderPassId").value().toInt(), 12345);
    // An unknown pass keeps the id it was given but takes its name from the Beauty pass.
    EXPECT_STREQ(unknown.property("name").value().toString(), ApiInfo::renderPassInfo(RENDER_PASS_BEAUTY)->name);

    const LuaApiRegistry& registry = LuaApiRegistry::instance();
    for (const char* name : {"PROPS_RENDER_PASS_EXPORT", "PROPS_RENDER_PASS_INFO", "PROPS_RENDER_RESULT_STATISTICS",
                             "PROPS_RENDER_REGION", "PROPS_RENDER_RESULT", "PROPS_RENDER_START",
                             "PROPS_RENDER_PREVIEW", "PROPS_RENDER_DEVICE", "PROPS_RENDER_MEM_USAGE"})
        EXPECT_TRUE(registry.hasProperties("render", name)) << name;
    // Exact as well: a function added to or removed from the render module changes it.
    EXPECT_EQ(registry.functionNames("render").size(), 28u);
    const LuaProperties& exported = *registry.findProperties("render", "PROPS_RENDER_PASS_EXPORT").prototype;
    EXPECT_STREQ(exported.property("exportName").value().toString(), "main");
}

TEST(LuaRenderRecordsTest, FillingAResultCopiesTheImageBottomRowFirst) {
    const uint8_t rows[] = {1, 2, 3, 4, 5, 6, 7, 8};  // two rows of one LDR_RGBA pixel
    ApiRenderImage image{};
    image.type = LDR_RGBA;
    image.size = {1, 2};
    image.buffer = rows;
    image.changeLevel = (uint64_t(3) << 32) + 7;
    // The fraction is cut off, not rounded: 15.9 becomes 15.
    image.maxSamplesPerPixel = 15.9f;
    LuaRenderResult result;
    fillRenderResult(result, image);
    EXPECT_EQ(result.property("changeLevel").value().toInt(), 7);
    EXPECT_EQ(result.maxSamples(), 15);
    const RefPtr<ImageBuffer> copy = result.image();
    ASSERT_TRUE(copy);
    // The rows change places while the four bytes within a pixel keep their order.
    EXPECT_EQ(std::vector<uint8_t>(copy->bytes(), copy->bytes() + 8),
              (std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
    // Filling the same record again without a buffer clears the image of the first fill, so no
    // stale picture stays behind.
    image.buffer = nullptr;
    fillRenderResult(result, image);
    EXPECT_FALSE(result.image());
}

TEST(LuaRenderRecordsTest, RegionGettersReadTheFirstTwoElements) {
    LuaRenderRegion region(false, {0, 0}, {0, 0}, 0);
    const int32_t one[] = {4};
    // One element where a corner has two: the getter takes 4 as x and gives 0 for the missing y.
    region.property("regionMin").setArrayValue(LuaValueArray(one, 1));
    EXPECT_EQ(region.regionMin(), (Vec2<unsigned int>{4, 0}));
}

}  // namespace
}  // namespace Veltra::luatest
