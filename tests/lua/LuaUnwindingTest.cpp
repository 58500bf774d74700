// A Lua error raised in a native function unwinds through its C++ frames: the destructors of its locals run,
// the script's pcall gets the message and the state goes on working. A LuaJIT built without unwinding
// through C++ frames fails here first.
#include <stdexcept>

#include "LuaHostFixture.h"

namespace Veltra::luatest {
namespace {

int liveCounters = 0;
int destroyedCounters = 0;

struct Counter {
    Counter() { ++liveCounters; }
    ~Counter() {
        --liveCounters;
        ++destroyedCounters;
    }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
};

int raiseWithLocal(lua_State* L) {
    Counter counter;
    std::string text = "a heap-held text that must be freed on the way out, longer than the small buffer";
    (void)text;
    return luaL_error(L, "raised from native code");
}

int throwStandardException(lua_State*) { throw std::runtime_error("thrown from native code"); }

class LuaUnwindingTest : public LuaHostTest {};

TEST_F(LuaUnwindingTest, ALuaErrorRunsTheDestructorsOfANativeFunctionsLocals) {
    auto script = standalone("");
    registerFunction(*script, "raiseWithLocal", &raiseWithLocal);
    destroyedCounters = 0;

    EXPECT_EQ(runIn(*script, "local ok, message = pcall(raiseWithLocal)\n"
                             "assert(not ok)\n"
                             "caught = message"),
              "");
    EXPECT_EQ(destroyedCounters, 1);
    EXPECT_EQ(liveCounters, 0);
    EXPECT_EQ(globalString(*script, "caught"), "raised from native code");

    // The state still works, also for a second error.
    EXPECT_EQ(runIn(*script, "pcall(raiseWithLocal) result = 6 * 7"), "");
    EXPECT_EQ(globalString(*script, "result"), "42");
    EXPECT_EQ(destroyedCounters, 2);
}

TEST_F(LuaUnwindingTest, AStandardExceptionBecomesALuaErrorWithItsText) {
    auto script = standalone("");
    registerFunction(*script, "throwStandardException", &throwStandardException);
    EXPECT_EQ(runIn(*script, "local ok, message = pcall(throwStandardException)\n"
                             "assert(not ok) caught = message"),
              "");
    EXPECT_EQ(globalString(*script, "caught"), "thrown from native code");
    EXPECT_EQ(runIn(*script, "throwStandardException()"), "thrown from native code");
}

}  // namespace
}  // namespace Veltra::luatest
