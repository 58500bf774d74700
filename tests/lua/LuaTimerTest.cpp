// Script timers driven by the message loop: intervals, callback arguments, errors, dropped timers, the end of
// the state, and a nested script run from a tick while the script waits.
#include <gtest/gtest.h>

#include "LuaHostFixture.h"
#include "foundation/MessageBox.h"
#include "lua/host/LuaScriptManager.h"
#include "lua/host/LuaTimer.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luatest {
namespace {

// Takes the place of the real message boxes and keeps each one as "title|text|kind", so a test can
// count and compare them without opening a window.
class ShownBoxes : public MessageBoxPresenter {
public:
    void show(const std::string& title, const std::string& text, juce::Component*, int kind) override {
        shown.push_back(title + "|" + text + "|" + std::to_string(kind));
    }
    std::vector<std::string> shown;
};

class LuaTimerTest : public LuaHostTest {
protected:
    // Members are initialised in the order of their declaration: boxes exists before its address
    // is handed over, and the script is created after the presenter has been replaced.
    LuaTimerTest() : previousPresenter(setMessageBoxPresenter(&boxes)), previousMode(messageMode()) {
        setMessageMode(0);
    }
    // Runs before the members are destroyed, so the presenter is replaced while boxes still
    // exists.
    ~LuaTimerTest() override {
        setMessageMode(previousMode);
        setMessageBoxPresenter(previousPresenter);
    }
    // Runs the chunk in the script's state; fails the test on an error.
    void run(const std::string& chunk) { ASSERT_EQ(runIn(*script, chunk), "") << chunk; }
    // The pointer leads into memory owned by Lua. It stays valid after the pop because the global
    // still refers to the timer.
    LuaTimer* timer(const char* global) {
        lua_getglobal(script->state(), global);
        auto* found = static_cast<LuaTimer*>(lua_touserdata(script->state(), -1));
        lua_pop(script->state(), 1);
        return found;
    }
    // Evaluates a Lua expression in the script's state. The call leaves one value, the result or
    // an error message, so a single pop is enough. A value that is not a number reads as 0, which
    // is why some callers supply a default such as -1.
    double number(const char* expression) {
        lua_State* L = script->state();
        luaL_loadstring(L, (std::string("return ") + expression).c_str());
        lua_pcall(L, 0, 1, 0);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    ShownBoxes boxes;
    MessageBoxPresenter* previousPresenter;
    int previousMode;
    std::unique_ptr<LuaScript> script = standalone("");
};

TEST_F(LuaTimerTest, IntervalsAreFlooredMillisecondsAndTicksNeedTheLoop) {
    // Intervals are given in seconds. With nil the timer is created but not started; 0.0015 s is
    // 1.5 ms and is floored to 1.
    run("ticks = 0 f = function() ticks = ticks + 1 end "
        "stopped = veltra.timer.create(nil, f) fast = veltra.timer.create(0.0015, f)");
    EXPECT_FALSE(timer("stopped")->isTimerRunning());
    EXPECT_EQ(timer("fast")->getTimerInterval(), 1);
    // The fast timer is running, but no message loop has run yet, so there cannot be a tick.
    EXPECT_EQ(number("ticks"), 0);
    run("stopped:start(0.5)");
    EXPECT_EQ(timer("stopped")->getTimerInterval(), 500);
    EXPECT_TRUE(runLoopUntil([&] { return number("ticks") >= 2; }));
    // Stops one timer through the module function and the other as a method. The count is saved in
    // the same chunk, so a tick after the stop would make the two numbers differ.
    run("veltra.timer.stop(fast) stopped:stop() settled = ticks");
    runLoopFor(20);
    EXPECT_EQ(number("ticks"), number("settled"));
    EXPECT_NE(runIn(*script, "veltra.timer.create(1, 'no function')").find("bad argument #2"), std::string::npos);
}

TEST_F(LuaTimerTest, CallbackGetsTheExtraArgumentsWithTheirCount) {
    // The nil in the middle makes the length operator unreliable on the table, so select('#')
    // gives the count of 3. The callback stops its own timer, so got is filled once.
    run("got = nil t = veltra.timer.create(0.001, function(...) got = {n = select('#', ...), ...} t:stop() end, "
        "'a', nil, 3)");
    ASSERT_TRUE(runLoopUntil([&] { return number("got and got.n or -1") >= 0; }));
    EXPECT_EQ(number("got.n"), 3);
    run("first = got[1] third = got[3] second = tostring(got[2])");
    EXPECT_EQ(globalString(*script, "first"), "a");
    EXPECT_EQ(globalString(*script, "second"), "nil");
    EXPECT_EQ(number("third"), 3);
}

TEST_F(LuaTimerTest, ErroringCallbackShowsOneBoxAndStops) {
    // Level 0 keeps Lua from putting a position before the message, so the text in the box can be
    // compared exactly.
    run("calls = 0 t = veltra.timer.create(0.001, function() calls = calls + 1 error('tick failed', 0) end)");
    ASSERT_TRUE(runLoopUntil([&] { return number("calls") >= 1; }));
    // Twenty times the interval: a timer that went on after the error would have raised the count
    // and shown more boxes.
    runLoopFor(20);
    EXPECT_EQ(number("calls"), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "Timer callback error|tick failed|1");
    EXPECT_FALSE(timer("t")->isTimerRunning());
    // The error stops the timer but does not destroy it, so it can be started again with the same
    // callback.
    run("t:start(0.001)");
    EXPECT_TRUE(runLoopUntil([&] { return number("calls") >= 2; }));
}

TEST_F(LuaTimerTest, DroppedTimerKeepsTickingUntilTheStateCloses) {
    // No Lua variable holds the timer. Two collections are run because Lua calls a userdata's
    // finaliser in one cycle and frees its memory in a later one.
    run("ticks = 0 veltra.timer.create(0.001, function() ticks = ticks + 1 end) collectgarbage() collectgarbage()");
    EXPECT_TRUE(runLoopUntil([&] { return number("ticks") >= 3; }));
    run("collectgarbage() collectgarbage()");
    const double before = number("ticks");
    EXPECT_TRUE(runLoopUntil([&] { return number("ticks") > before; }));
    script.reset();  // the end of the script destroys its timers
    // The state is closed now; a timer that was still active would call into it during these 20
    // ms.
    runLoopFor(20);
}

LuaScriptManager* timerManager = nullptr;
bool nestedDone = false;

// Sets the flag even though the manager refuses the inner run, because the waiting function needs
// to know just that the tick took place.
int runNestedScript(lua_State*) {
    std::string error;
    int line = 0;
    timerManager->runScript("return 1", "inner", FileName(), nullptr, nullptr, error, line);
    nestedDone = true;
    return 0;
}

// Runs the message loop inside a native call, so the tick arrives while the outer script is still
// running. The abort then takes effect once control is back in the script, before its print.
int waitForNested(lua_State*) {
    testsupport::runMessageLoopUntil([] { return nestedDone; });
    timerManager->abortRunningScript();
    return 0;
}

TEST_F(LuaTimerTest, NestedRunFromATickLeavesTheOuterScriptAbortable) {
    LuaScriptManager manager;
    timerManager = &manager;
    nestedDone = false;
    testsupport::LogCapture log;
    // The callback stops the timer before it calls nested(), so there is one refused run and one
    // log line, however long the loop goes on.
    LuaScript outer("t = veltra.timer.create(0.001, function() t:stop() nested() end) wait() print('after')", "",
                    FileName(), nullptr, nullptr);
    registerFunction(outer, "nested", &runNestedScript);
    registerFunction(outer, "wait", &waitForNested);
    std::string error;
    int line = 0;
    EXPECT_FALSE(manager.runInState(outer, "outer", error, line));
    EXPECT_TRUE(nestedDone);
    EXPECT_NE(error.find("Script killed."), std::string::npos) << error;
    EXPECT_EQ(log.count("A script is already running."), 1);
    EXPECT_FALSE(log.contains("after"));
}

}  // namespace
}  // namespace Veltra::luatest
