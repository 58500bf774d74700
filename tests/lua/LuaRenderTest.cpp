// Script renders against the render engine double: the limits and stops with their reasons, callbacks and what
// they may do, change levels, the refusals of start, abort and reset during a render, and the teardown that
// leaves no engine callback behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApiHandles.h"
#include "LuaModuleTestFixture.h"
#include "imaging/ImageBuffer.h"
#include "lua/host/LuaRenderCallbackHandler.h"
#include "lua/host/LuaScriptManager.h"
#include "luatestsupport/TestRenderEngine.h"
#include "testsupport/LogCapture.h"
#include "nodes/NodePin.h"

namespace Veltra::luatest {
namespace {

using luatestsupport::TestRenderEngine;
using testsupport::LogCapture;
using Delivery = TestRenderEngine::Delivery;

// Drives veltra.render.start against an engine double that plays back a prepared list of
// deliveries. A test queues images, statistics or a failure in engine.deliveries, runs a chunk
// that starts a render, and reads the outcome from the Lua globals, the LuaRenderCallbackHandler
// and the engine's counters. The list has to be filled first, since start returns only once the
// render has ended through a limit, a stop, a failure or a reset. A few tests call the handler or
// the script manager directly to reach states a chunk alone cannot produce.
Delivery image(float samples, float maxSamples = 8, uint64_t level = 1, float renderTime = 0) {
    Delivery d;
    d.kind = Delivery::IMAGE;
    d.samples = samples;
    d.maxSamples = maxSamples;
    d.level = level;
    d.renderTime = renderTime;
    return d;
}

// The level matters here too: statistics of a change level other than the tracked one do not reach
// their callback.
Delivery statistics(uint64_t level = 1) {
    Delivery d;
    d.kind = Delivery::STATISTICS;
    d.level = level;
    return d;
}

// The callbacks record what they see in the globals samples, levels and states.
constexpr const char* kRecorders =
    "samples, levels, states = {}, {}, {}\n"
    "function record(r) samples[#samples + 1] = r.samples; levels[#levels + 1] = r.changeLevel end\n"
    "function recordStats(s) states[#states + 1] = s.renderState end\n";

class LuaRenderTest : public LuaModuleTest {
protected:
    LuaRenderTest() {
        renderTarget = add(NT_RENDERTARGET);
        kernel = add(NT_KERN_PATHTRACING);
        renderTarget->pin(P_KERNEL)->connectTo(kernel, 0);
        bareTarget = add(NT_RENDERTARGET);
        // Connecting to null leaves the kernel pin empty, which the refusal test needs for its
        // case of a target without a kernel.
        bareTarget->pin(P_KERNEL)->connectTo(nullptr, 0);
        mesh = add(NT_GEO_MESH);
        material = add(NT_MAT_DIFFUSE);
        lua_State* L = script->state();
        for (auto [name, node] : {std::pair{"rt", renderTarget}, {"bare", bareTarget}, {"mesh", mesh},
                                  {"mat", material}}) {
            pushNode(L, apiHandle(node));
            lua_setglobal(L, name);
        }
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(run(kRecorders), "");
    }

    Node* add(NodeType type) { return root.createNode(type, 0, "", false, true, {0, 0}); }
    // The handler belongs to the script's environment and keeps its stop reason and result after
    // the render, so tests can read them once run() has returned.
    LuaRenderCallbackHandler& handler() { return script->environment()->renderHandler(); }

    TestRenderEngine engine;
    Node* renderTarget = nullptr;
    Node* kernel = nullptr;
    Node* bareTarget = nullptr;
    Node* mesh = nullptr;
    Node* material = nullptr;
};

// The global limit sets the time limit where a test defines it, otherwise 86400 applies. Zero is a
// true value in Lua, so a limit of 0 is passed on and not replaced. result is global so that a
// later chunk can check it.
constexpr const char* kStart =
    "result = veltra.render.start{renderTargetNode = rt, callback = record, statisticsCallback = recordStats, "
    "maxRenderTime = limit or 86400}\n";

// callbacks is the number of times record has to run, and samples is the sample count of the
// result that start returns.
struct LimitCase {
    const char* name;
    float maxRenderTime;
    std::vector<Delivery> deliveries;
    const char* reason;
    int callbacks;
    float samples;
};

TEST_F(LuaRenderTest, LimitsEndTheRenderWithTheResultThatReachedThem) {
    // The delivery that reaches a limit is returned by start and not given to the callback. In the
    // first case image(4) goes to record, image(8) meets the maximum of 8 and ends the render, and
    // image(9) is no longer used. In the last case a render time of 1 is below the limit of 2,
    // while a time of exactly 2 reaches it.
    const LimitCase cases[] = {
        {"max samples", 86400, {image(4), statistics(), image(8), image(9)}, "max samples reached", 1, 8},
        {"max samples 0", 86400, {image(1, 0)}, "max samples reached", 0, 1},
        {"max time 0", 0, {image(1, 8, 1, 0.5f)}, "max render time reached", 0, 1},
        {"time reached", 2, {image(1, 8, 1, 1), image(2, 8, 1, 2)}, "max render time reached", 1, 2},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine.deliveries.assign(c.deliveries.begin(), c.deliveries.end());
        // The counter runs on over the cases, so each case compares with the value from before its
        // own render, which has to add exactly one pause.
        const int pausesBefore = engine.pauses;
        // Running kRecorders again empties the tables, so that samples of an earlier case are not
        // counted.
        ASSERT_EQ(run(kRecorders + std::string("limit = ") + std::to_string(c.maxRenderTime) + "\n" + kStart), "");
        EXPECT_EQ(handler().stopReason(), c.reason);
        EXPECT_FALSE(handler().failed());
        EXPECT_EQ(run("assert(#samples == " + std::to_string(c.callbacks) + ", #samples)\n"
                      "assert(result.samples == " + std::to_string(c.samples) + ", result.samples)\n"
                      "assert(result.renderPassId == 0 and result.maxSamples >= 0)"),
                  "");
        EXPECT_EQ(engine.pauses, pausesBefore + 1);
        EXPECT_FALSE(engine.hasCallbacks());
        EXPECT_FALSE(script->environment()->isRendering());
    }
}

TEST_F(LuaRenderTest, ResultCarriesAReversedCopyOfTheImageAndStatisticsReachTheirCallback) {
    engine.deliveries = {statistics(), image(2), image(8)};
    ASSERT_EQ(run(kStart), "");
    EXPECT_EQ(run("assert(#states == 1 and states[1] == 1)\n"
                  "assert(type(result.image) == 'userdata')"),
              "");
    // The handler's own result is read here, as the Lua side only shows that an image exists.
    const RefPtr<ImageBuffer> copy = handler().result().image();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->size.x, 2u);
    EXPECT_EQ(copy->size.y, 2u);
    const std::vector<uint8_t> bytes(copy->bytes(), copy->bytes() + 16);
    // Four pixels of four equal bytes: the bottom row, 3 and 4, comes first and the top row, 1 and
    // 2, follows.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 3, 3, 3, 4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2}));
    // The engine's pixels can change without touching the copy.
    engine.pixels.assign(16, 9);
    EXPECT_EQ(handler().result().image()->bytes()[0], 3);
}

TEST_F(LuaRenderTest, CallbackStopReturnsTheResultGivenToTheCallback) {
    // The callback stops at the first image, so 5 and 8 are neither recorded nor returned. The
    // second callbackStop in the same callback has no further effect.
    engine.deliveries = {image(3), image(5), image(8)};
    ASSERT_EQ(run("result = veltra.render.start{renderTargetNode = rt, callback = function(r) record(r) "
                  "veltra.render.callbackStop() veltra.render.callbackStop() end}\n"
                  "assert(result.samples == 3 and #samples == 1)"),
              "");
    EXPECT_EQ(handler().stopReason(), "stopped rendering from script");
    EXPECT_FALSE(handler().failed());
    // Outside a render it does nothing.
    EXPECT_EQ(run("veltra.render.callbackStop()"), "");
    EXPECT_EQ(handler().stopReason(), "stopped rendering from script");
}

TEST_F(LuaRenderTest, ErrorsAndForbiddenCallsInCallbacks) {
    engine.deliveries = {image(1), image(8)};
    // Level 0 keeps Lua from adding a position to boom, and withoutPosition removes the one in
    // front of the whole message. An error in the callback becomes the error of start and marks
    // the render as failed.
    std::string error = run("veltra.render.start{renderTargetNode = rt, callback = function() error('boom', 0) end}");
    EXPECT_EQ(withoutPosition(error), "Error raised in render callback:\nboom");
    EXPECT_TRUE(handler().failed());
    EXPECT_FALSE(engine.hasCallbacks());

    // Queued again, so that the second render has its images whatever the first one used up.
    engine.deliveries = {image(1), image(8)};
    // pcall catches the refusals, so the callback runs to its end, and callbackStop then ends the
    // render normally. That is why start itself succeeds here.
    ASSERT_EQ(run("messages = {}\n"
                  "local function try(f, ...) local ok, m = pcall(f, ...) messages[#messages + 1] = m end\n"
                  "result = veltra.render.start{renderTargetNode = rt, callback = function()\n"
                  "  try(veltra.render.start, {renderTargetNode = rt})\n"
                  "  for _, name in ipairs({'pause', 'continue', 'restart', 'clear', 'reset'}) do\n"
                  "    try(veltra.render[name])\n"
                  "  end\n"
                  "  veltra.render.callbackStop()\n"
                  "end}"),
              "");
    lua_State* L = script->state();
    lua_getglobal(L, "messages");
    // One message for start and one for each of the five names. The count is asserted because
    // lua_tostring returns null for a missing entry, and no string can be made from that.
    ASSERT_EQ(lua_objlen(L, -1), 6u);
    std::vector<std::string> messages;
    for (int i = 1; i <= 6; ++i) {
        lua_rawgeti(L, -1, i);
        messages.push_back(withoutPosition(lua_tostring(L, -1)));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    EXPECT_EQ(messages[0], "Can't start a new render before finishing the previous render");
    for (int i = 1; i < 6; ++i) EXPECT_EQ(messages[i], "invalid call from render callback") << i;
    // The refused calls must not have reached the engine either, so its counters are still at
    // zero.
    EXPECT_EQ(engine.continues, 0);
    EXPECT_EQ(engine.stops, 0);
    // Outside a render they run.
    EXPECT_EQ(run("veltra.render.pause() veltra.render.continue() veltra.render.reset()"), "");
    EXPECT_EQ(engine.continues, 1);
    EXPECT_EQ(engine.stops, 1);
}

TEST_F(LuaRenderTest, OnlyResultsOfTheTrackedChangeLevelAreDelivered) {
    // Levels 0 and 2 lie on either side of the tracked level 1, so two images and two statistics
    // are dropped. Only image(3) reaches the callback, and image(8) ends the render.
    engine.deliveries = {image(1, 8, 0), image(2, 8, 2), statistics(0), statistics(2), image(3), image(8)};
    LogCapture log;
    ASSERT_EQ(run(kStart + std::string("assert(#samples == 1 and samples[1] == 3 and #states == 0)")), "");
    // Four deliveries are dropped, yet the message is logged twice.
    EXPECT_EQ(log.count(LuaRenderCallbackHandler::kChangeLevelMessage), 2);
}

TEST_F(LuaRenderTest, ACallbackThatEditsTheSceneMovesTrackingToTheNewLevel) {
    ApiNode* edited = apiHandle(material);
    // Ties the engine's change level to the scene: it is 1 until the roughness exceeds 0.2, so the
    // callback's edit to 0.3 moves it to 2.
    engine.currentLevelSource = [edited] { return edited->getPinFloat(P_ROUGHNESS) > 0.2f ? 2u : 1u; };
    // The first image triggers the edit. The second still carries level 1 and is dropped, the
    // third has level 2 and becomes the second recorded sample, and the last one reaches the
    // maximum of 8.
    engine.deliveries = {image(1, 8, 1), image(2, 8, 1), image(3, 8, 2), image(8, 8, 2)};
    ASSERT_EQ(run("result = veltra.render.start{renderTargetNode = rt, callback = function(r)\n"
                  "  record(r)\n"
                  "  if #samples == 1 then mat:setPinValue('roughness', 0.3) end\n"
                  "end}\n"
                  "assert(#samples == 1 + 1 and samples[2] == 3 and levels[2] == 2, #samples)\n"
                  "assert(result.changeLevel == 2)"),
              "");
}

TEST_F(LuaRenderTest, ALevelWhoseLow32BitsAreZeroStillTracks) {
    // The script sees 0 for this level, yet its images and statistics must be delivered. A level
    // that reads as 0 in 32 bits must therefore not be mistaken for an unset one.
    const uint64_t level = uint64_t(1) << 32;
    engine.currentLevel = level;
    engine.deliveries = {image(1, 8, level), statistics(level), image(8, 8, level)};
    ASSERT_EQ(run(kStart + std::string("assert(#samples == 1 and levels[1] == 0 and #states == 1)\n"
                                       "assert(veltra.render.getChangeLevel() == 0)")),
              "");
    EXPECT_EQ(handler().stopReason(), "max samples reached");
}

TEST_F(LuaRenderTest, EngineFailuresFailTheStart) {
    Delivery failure;
    failure.kind = Delivery::FAILURE;
    engine.deliveries = {failure};
    EXPECT_EQ(withoutPosition(run("veltra.render.start{renderTargetNode = rt}")), "render engine failure");

    // The image is announced but its result cannot be grabbed, so start fails with its own reason
    // and the callback does not run.
    engine.grabSucceeds = false;
    engine.deliveries = {image(1)};
    EXPECT_EQ(withoutPosition(run("veltra.render.start{renderTargetNode = rt, callback = record}")),
              LuaRenderCallbackHandler::kEmptyResultReason);
    EXPECT_EQ(run("assert(#samples == 0)"), "");

    engine.grabSucceeds = true;
    // Without a device the render fails with the same message as a failure delivered by the
    // engine.
    engine.deviceCount = 0;
    EXPECT_EQ(withoutPosition(run("veltra.render.start{renderTargetNode = rt}")), "render engine failure");
    EXPECT_FALSE(engine.hasCallbacks());
}

TEST_F(LuaRenderTest, TwoImagesInAResultUseTheFirst) {
    engine.imagesPerResult = 2;
    engine.deliveries = {image(8)};
    LogCapture log;
    ASSERT_EQ(run(kStart + std::string("assert(result.samples == 8)")), "");
    EXPECT_EQ(log.count("multiple result fetching not supported in Lua"), 1);
    // Whatever is grabbed has to be released again, also when the result holds more images than
    // are used.
    EXPECT_EQ(engine.grabs, engine.releases);
}

TEST_F(LuaRenderTest, StartRefusesWhatItCannotRender) {
    const std::pair<const char*, const char*> cases[] = {
        {"{}", "render target node doesn't exist"},
        {"{renderTargetNode = mesh}", "Wrong type of node (render target expected)"},
        {"{renderTargetNode = bare}", "no kernel node connected to render target"},
        {"{renderTargetNode = 5}", "Expected userdata for key \"renderTargetNode\" but got number instead."},
        {"7", "Expecting a table with properties."},
    };
    engine.deliveries = {image(8)};  // ends a render that should not have started
    for (const auto& [settings, message] : cases) {
        const std::string error = withoutPosition(run(std::string("veltra.render.start(") + settings + ")"));
        // rfind with position 0 tests for a prefix: the message has to open the error, and more
        // text may follow.
        EXPECT_EQ(error.rfind(message, 0), 0u) << settings << ": " << error;
    }
    // The refusals come before the engine is restarted.
    EXPECT_EQ(engine.restarts, 0);

    LuaScript graphScript("", "", FileName(), nullptr, nullptr);
    // A second environment of the graph kind. Calling startRender on it directly shows the refusal
    // as a false return with a reason, without a Lua error around it.
    LuaEnvironment graphEnvironment(graphScript.state(), &graphScript, LUA_SCRIPT_GRAPH);
    LuaRenderProperties properties;
    properties.property("renderTargetNode").setValue(LuaValue(apiHandle(renderTarget)));
    LuaRenderResult result;
    std::string reason;
    EXPECT_FALSE(graphEnvironment.startRender(properties, result, reason));
    EXPECT_EQ(reason, "Renders cannot be started from within a scripted graph");
}

// A lua_CFunction cannot capture anything, so the two functions below find the manager through
// this pointer. It refers to a local of the running test and has to be set before the script calls
// them.
LuaScriptManager* runningManager = nullptr;

int abortScript(lua_State*) {
    runningManager->abortRunningScript();
    return 0;
}

// Lets a script trigger an engine reset in the middle of its own render callback.
int resetEngine(lua_State*) {
    runningManager->onRenderEngineReset();
    return 0;
}

TEST_F(LuaRenderTest, AbortFromATimerEndsTheWaitThenKillsTheScript) {
    LuaScriptManager manager;
    runningManager = &manager;
    // No images are queued for this render, so it is the timer's abort that ends the wait.
    LuaScript running("result = veltra.render.start{renderTargetNode = rt}\n"
                      "finished = tostring(result)\n",
                      "", FileName(), nullptr, nullptr);
    registerFunction(running, "abort", &abortScript);
    pushNode(running.state(), apiHandle(renderTarget));
    lua_setglobal(running.state(), "rt");
    // t is a global because its own callback refers to it. It stops itself first, so that abort is
    // called once.
    EXPECT_EQ(runIn(running, "t = veltra.timer.create(0.01, function() t:stop() abort() end)"), "");
    std::string error;
    int line = 0;
    EXPECT_FALSE(manager.runInState(running, "aborted", error, line));
    EXPECT_NE(error.find("Script killed."), std::string::npos) << error;
    // The wait ends with a reason of its own and does not count as a failed render; the script is
    // killed afterwards.
    const LuaRenderCallbackHandler& aborted = running.environment()->renderHandler();
    EXPECT_EQ(aborted.stopReason(), "script aborted");
    EXPECT_FALSE(aborted.failed());
    EXPECT_FALSE(engine.hasCallbacks());
    // The line after start was not reached, so the global was never set.
    EXPECT_EQ(globalString(running, "finished"), "");
}

TEST_F(LuaRenderTest, AProjectResetFromACallbackEndsTheRenderWithoutError) {
    LuaScriptManager manager;
    runningManager = &manager;
    // The reset comes during the first image, so start returns that one with 1 sample, and the
    // assert in the script still runs.
    engine.deliveries = {image(1), image(2), image(8)};
    LuaScript running("result = veltra.render.start{renderTargetNode = rt, callback = function() reset() end}\n"
                      "assert(result.samples == 1)\n",
                      "", FileName(), nullptr, nullptr);
    registerFunction(running, "reset", &resetEngine);
    pushNode(running.state(), apiHandle(renderTarget));
    lua_setglobal(running.state(), "rt");
    std::string error;
    int line = 0;
    EXPECT_TRUE(manager.runInState(running, "reset", error, line)) << error;
    EXPECT_EQ(running.environment()->renderHandler().stopReason(), "render engine reset");
    // A second stop changes nothing.
    running.environment()->stopRender(true, "late");
    EXPECT_EQ(running.environment()->renderHandler().stopReason(), "render engine reset");
    EXPECT_FALSE(running.environment()->renderHandler().failed());
}

TEST_F(LuaRenderTest, DestroyingAnEnvironmentThatTracksARenderUnregistersAndPausesTheEngine) {
    auto tracking = standalone("");
    LuaRenderProperties properties;
    properties.property("renderTargetNode").setValue(LuaValue(apiHandle(renderTarget)));
    std::string reason;
    // This reference dangles once tracking is reset, so it is not used after that.
    LuaRenderCallbackHandler& handler = tracking->environment()->renderHandler();
    // begin without finish leaves the render open, which is the state the destructor has to clean
    // up.
    ASSERT_TRUE(handler.begin(properties, reason));
    EXPECT_TRUE(tracking->environment()->isRendering());
    // The engine holds a plain pointer to the handler, so the callbacks have to be unregistered
    // before the handler is gone.
    EXPECT_EQ(engine.newImageUserData(), &handler);
    const int pauses = engine.pauses;
    tracking.reset();
    EXPECT_FALSE(engine.hasCallbacks());
    EXPECT_EQ(engine.pauses, pauses + 1);
}

TEST_F(LuaRenderTest, ANewRenderReportsNoEarlierFailure) {
    auto handler = std::make_unique<LuaRenderCallbackHandler>(*script->environment());
    LuaRenderProperties properties;
    properties.property("renderTargetNode").setValue(LuaValue(apiHandle(renderTarget)));
    std::string reason;
    ASSERT_TRUE(handler->begin(properties, reason));
    // The first argument marks the stop as a failure, which makes the following finish return
    // false.
    handler->stop(true, "render engine failure");
    LuaRenderResult result;
    EXPECT_FALSE(handler->finish(result, reason));
    // A render that ends without a stop (the application quits) keeps no earlier reason.
    ASSERT_TRUE(handler->begin(properties, reason));
    // Succeeds only if begin cleared both the failure flag and the reason of the first render;
    // finish also empties the reason passed in.
    EXPECT_TRUE(handler->finish(result, reason));
    EXPECT_EQ(reason, "");
    EXPECT_FALSE(engine.hasCallbacks());
}

}  // namespace
}  // namespace Veltra::luatest
