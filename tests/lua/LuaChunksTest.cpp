// Error lines read from Lua's messages, and the text form of a script's storage table.
#include "LuaHostFixture.h"
#include "lua/host/LuaChunks.h"
#include "lua/host/LuaStorageText.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luatest {
namespace {

TEST(LuaChunksTest, TheErrorLineIsTheNumberAfterTheFirstColon) {
    // Text without a colon is read from its start, so "42" gives 42. Spaces before the number are
    // skipped, and reading ends at the first character that is no digit: "3x" gives 3. 0 stands
    // for no line found.
    const std::pair<const char*, int> cases[] = {
        {"[string \"x\"]:12: unexpected symbol", 12}, {"chunk:  7", 7}, {"42", 42}, {"no number here", 0},
        {"name: 3x: text", 3},                       {"", 0},          {"a:b:c", 0},
    };
    for (const auto& [text, line] : cases) EXPECT_EQ(errorLineNumber(text), line) << text;
}

class LuaStorageTextTest : public LuaHostTest {
protected:
    std::unique_ptr<LuaScript> script = standalone("");
    // Members are initialised in the order they are declared, so this has to stay below script.
    lua_State* L = script->state();

    // Evaluates the table text, turns the result into storage text and pops it, so the stack is
    // unchanged.
    std::string textOf(const std::string& table) {
        EXPECT_EQ(luaL_dostring(L, ("return " + table).c_str()), 0);
        std::string text = storageText(L, -1);
        lua_pop(L, 1);
        return text;
    }
};

TEST_F(LuaStorageTextTest, TablesBecomeOrderedPairListsOfStorableValues) {
    // Number keys come first in rising order, then string keys in theirs. Pairs keep the number 2
    // apart from a string "2", which JSON object keys could not. The function has no stored form,
    // so its pair is dropped.
    EXPECT_EQ(textOf("{b = true, a = 1, [2] = 'x', [1.5] = {k = 'v'}, f = print}"),
              "[[1.5, [[\"k\", \"v\"]]], [2, \"x\"], [\"a\", 1], [\"b\", true]]");
    EXPECT_EQ(textOf("{}"), "[]");
    EXPECT_EQ(textOf("5"), "[]");
}

TEST_F(LuaStorageTextTest, ATableInsideItselfIsLeftOut) {
    // The pair "self" vanishes, while "inner" remains as an empty list because just its link back
    // to t is dropped.
    ASSERT_EQ(luaL_dostring(L, "local t = {a = 1} t.self = t t.inner = {back = t} return t"), 0);
    EXPECT_EQ(storageText(L, -1), "[[\"a\", 1], [\"inner\", []]]");
    lua_pop(L, 1);
}

TEST_F(LuaStorageTextTest, TheTextComesBackAsTheSameTable) {
    const std::string text = textOf("{a = 1, [2] = 'x', nested = {[1] = false, deep = {0.25}}}");
    ASSERT_TRUE(pushStorageTable(L, text));
    lua_setglobal(L, "restored");
    EXPECT_EQ(runIn(*script, "assert(restored.a == 1 and restored[2] == 'x')\n"
                             "assert(restored.nested[1] == false and restored.nested.deep[1] == 0.25)"),
              "");
    // pushStorageTable may push one value and no more; lua_setglobal has taken it.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStorageTextTest, TextThatIsNoPairListGivesAnEmptyTable) {
    // Each text fails at another point: no JSON, an object instead of a list, a pair without a
    // value, a boolean key, entries that are no pairs.
    for (const char* text : {"{not json", "{\"a\": 1}", "[[1]]", "[[true, 1]]", "[1, 2]"}) {
        // Even on false a table is pushed, so a caller has one value to pop in both cases.
        EXPECT_FALSE(pushStorageTable(L, text)) << text;
        ASSERT_TRUE(lua_istable(L, -1));
        lua_pushnil(L);
        // At the end of a table lua_next pops the key and pushes nothing, so one pop is enough
        // afterwards.
        EXPECT_EQ(lua_next(L, -2), 0) << text;
        lua_pop(L, 1);
    }
    // Empty text counts as nothing stored, not as a failure.
    EXPECT_TRUE(pushStorageTable(L, ""));
    lua_pop(L, 1);
}

// Stored data from a scene nesting 200,000 brackets deep overflowed the stack inside the JSON parser; bytes
// that are not UTF-8 made it read past the text.
TEST_F(LuaStorageTextTest, DeepOrMalformedStoredTextIsRefusedBeforeParsing) {
    const std::pair<std::string, const char*> cases[] = {
        {std::string(200000, '['), "script storage: the bracket at byte 256 nests too deep"},
        {"[[\"a\", \"\xff\"]]", "script storage: the text is not valid UTF-8"},
    };
    for (const auto& [text, error] : cases) {
        // A new capture for each case keeps one case's message from satisfying the next.
        testsupport::LogCapture log;
        EXPECT_FALSE(pushStorageTable(L, text));
        ASSERT_TRUE(lua_istable(L, -1));
        lua_pop(L, 1);
        EXPECT_TRUE(log.contains(error)) << error;
    }
}

}  // namespace
}  // namespace Veltra::luatest
