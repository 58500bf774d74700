// veltra.util: random identifiers (checked by Python's uuid), the millisecond counter, and pointer boxing
// with its limits and its refusal in scripted graphs.
#include <gmock/gmock.h>

#include <juce_core/juce_core.h>

#include "LuaUtilityTestFixture.h"
#include "PythonCheck.h"
#include "lua/host/LuaGraphScript.h"
#include "testsupport/TempDir.h"

namespace Veltra::luatest {
namespace {

using ::testing::HasSubstr;

using LuaUtilModuleTest = LuaUtilityTest;

// Lua strings count from 1, so uid:byte(7) is the seventh byte, whose high nibble must be 4: 0x4A
// is 74, and 74 / 16 floors to 4. The ninth byte must start with the bits 10: 0xBF is 191, and 191
// / 64 floors to 2. Random bytes could pass once by chance, hence 200 draws.
TEST_F(LuaUtilModuleTest, IdentifiersAreVersionFourUuidsOfSixteenBytes) {
    EXPECT_EQ(run("for i = 1, 200 do\n"
                  "  local uid = veltra.util.generateUid()\n"
                  "  assert(#uid == 16)\n"
                  "  assert(math.floor(uid:byte(7) / 16) == 4, 'version nibble')\n"
                  "  assert(math.floor(uid:byte(9) / 64) == 2, 'variant bits')\n"
                  "end\n"),
              "");
}

TEST_F(LuaUtilModuleTest, PythonReadsTheIdentifiersAsVersionFour) {
    testsupport::TempDir folder;
    const std::string list = (folder / "uids.txt").string();
    // Raw identifiers may contain newline bytes, so each is written as 32 hex digits on its own
    // line. The extra parentheses around gsub drop its second result, the match count, which
    // out:write would otherwise print too.
    ASSERT_EQ(run("local out = assert(io.open('" + list + "', 'w'))\n"
                  "for i = 1, 100 do\n"
                  "  out:write((veltra.util.generateUid():gsub('.', function(c)\n"
                  "    return string.format('%02x', c:byte()) end)), '\\n')\n"
                  "end\n"
                  "out:close()\n"),
              "");
    VELTRA_EXPECT_PYTHON_CHECK(runPythonCheck("check_uids.py", {list}));
}

TEST_F(LuaUtilModuleTest, MillisFollowTheSystemCounter) {
    const double before = juce::Time::getMillisecondCounterHiRes();
    // Both readings are Lua globals because the C++ side fetches the first one after the chunk has
    // ended. The busy wait of 2 ms lets the strict comparison hold.
    ASSERT_EQ(run("first = veltra.util.getCurrentMillis()\n"
                  "local t = os.clock() while os.clock() - t < 0.002 do end\n"
                  "second = veltra.util.getCurrentMillis()\n"
                  "assert(second > first)\n"),
              "");
    const double after = juce::Time::getMillisecondCounterHiRes();
    lua_getglobal(script->state(), "first");
    const double first = lua_tonumber(script->state(), -1);
    lua_pop(script->state(), 1);
    EXPECT_GE(first, before);
    EXPECT_LE(first, after);
}

// Evaluates the Lua expression as the argument of boxPointer and returns the boxed address. Each
// way out pops exactly one value, either the result or the error message, so the stack is left as
// it was found.
void* boxed(lua_State* state, const std::string& chunk) {
    if (luaL_loadstring(state, ("return veltra.util.boxPointer(" + chunk + ")").c_str()) != 0 ||
        lua_pcall(state, 0, 1, 0) != 0 || lua_type(state, -1) != LUA_TLIGHTUSERDATA) {
        ADD_FAILURE() << chunk << ": " << (lua_tostring(state, -1) ? lua_tostring(state, -1) : "no light userdata");
        lua_pop(state, 1);
        return nullptr;
    }
    void* pointer = lua_touserdata(state, -1);
    lua_pop(state, 1);
    return pointer;
}

TEST_F(LuaUtilModuleTest, BoxedPointersKeepTheirAddress) {
    EXPECT_EQ(boxed(script->state(), "4096"), reinterpret_cast<void*>(0x1000));
    EXPECT_EQ(boxed(script->state(), "4096.75"), reinterpret_cast<void*>(0x1000)) << "truncated toward zero";
    // The address needs 47 bits, fewer than the 53 a double holds exactly, so no digit is lost on
    // the way through a Lua number.
    EXPECT_EQ(boxed(script->state(), "0x7f12345678f0"), reinterpret_cast<void*>(0x7f12345678f0));
    EXPECT_EQ(boxed(script->state(), "2^63"), reinterpret_cast<void*>(0x8000000000000000ull)) << "high bit kept";
    EXPECT_EQ(boxed(script->state(), "-1"), reinterpret_cast<void*>(~uintptr_t(0)));
    // Address 0 becomes a light userdata holding null, which Lua still tells apart from nil.
    EXPECT_EQ(run("assert(veltra.util.boxPointer(0) ~= nil)"), "");
}

TEST_F(LuaUtilModuleTest, ValuesNoPointerHoldsAreRefused) {
    // 2^64 is the first power of two that 64 bits cannot hold. The string fails earlier, at the
    // type check, and so has another message.
    EXPECT_EQ(run("fails('cannot box', veltra.util.boxPointer, 2^64)\n"
                  "fails('cannot box', veltra.util.boxPointer, 0/0)\n"
                  "fails('cannot box', veltra.util.boxPointer, -math.huge)\n"
                  "fails('number expected', veltra.util.boxPointer, 'x')\n"),
              "");
}

TEST_F(LuaUtilModuleTest, AddressesLuaJitCannotHoldRaiseAnErrorNamingThem) {
    // Light userdata come from a bounded number of address ranges; past it the box fails with the value.
    const std::string error = run("for i = 1, 1000 do veltra.util.boxPointer(i * 2^40) end");
    // 2^40 is 16^10, so each address ends in ten zero hex digits: i = 3 gives 0x30000000000. The
    // digits before them depend on where the limit is met and are not tested.
    EXPECT_THAT(error, HasSubstr("cannot box 0x"));
    EXPECT_THAT(error, HasSubstr("0000000000 as a pointer"));
}

TEST_F(LuaUtilModuleTest, ScriptedGraphsCannotBoxPointers) {
    LuaGraphScript graph("return {}", "", FileName());
    EXPECT_THAT(runIn(graph, "veltra.util.boxPointer(4096)"),
                HasSubstr("The function veltra.util.boxPointer cannot be called by scripted graphs."));
    // The refusal concerns the one function, not the module: generateUid still works in the same
    // graph.
    EXPECT_EQ(runIn(graph, "assert(#veltra.util.generateUid() == 16)"), "");
}

}  // namespace
}  // namespace Veltra::luatest
