// print (veltra.common.print and the global print): the text of each Lua type, system objects by name and
// type name, the joined line, what prints nothing and what raises.
#include <gmock/gmock.h>

#include "LuaUtilityTestFixture.h"
#include "imaging/ImageBuffer.h"
#include "lua/host/LuaComponent.h"
#include "lua/host/LuaComponentTypes.h"
#include "lua/host/LuaProperties.h"
#include "lua/host/LuaApiRegistry.h"

namespace Veltra::luatest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using LuaPrintTest = LuaUtilityTest;

// A GUI component as the scripting host sees one: the common record with a name and a component type.
class NamedComponent : public LuaComponent {
public:
    // The component type is fixed through the properties handed to the base. The name can be set
    // just afterwards, in the body, once properties() is there to be used.
    NamedComponent(const char* name, int32_t type) : LuaComponent(nullptr, new LuaComponentProperties(type)) {
        properties().property("name").setValue(LuaValue(name));
    }
    bool update() override { return true; }
};

TEST_F(LuaPrintTest, EveryPlainTypeHasItsText) {
    struct Case {
        const char* arguments;
        const char* printed;
    };
    // An empty argument keeps its separators, so 'a', '', 'b' gives two spaces. '100%s %d' shows
    // that the text is not used as a format. 4096 is 0x1000, so boxed pointers print in
    // hexadecimal.
    const Case cases[] = {
        {"1, nil, true", "1 nil true"},
        {"false", "false"},
        {"{}", "table"},
        {"print", "function"},
        {"coroutine.create(function() end)", "thread"},
        {"1.5, -0, 1e100", "1.5 -0 1e+100"},
        {"'a', '', 'b'", "a  b"},
        {"'100%s %d'", "100%s %d"},
        {"veltra.util.boxPointer(4096)", "0x1000"},
        {"newproxy(false), newproxy(true)", "unknown-userdata unknown-userdata"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The listener is shared by all cases. Clearing it lets ElementsAre demand exactly one
        // line for each print call.
        listener.lines.clear();
        ASSERT_EQ(run(std::string("print(") + c.arguments + ")"), "");
        EXPECT_THAT(listener.lines, ElementsAre(c.printed));
    }
}

TEST_F(LuaPrintTest, ZeroBytesReachTheListener) {
    ASSERT_EQ(run("print('a\\0b', 1)"), "");
    // The length 5 counts a, the zero byte, b, the space and 1. Without it the expected string
    // would end at the zero byte and hold just "a".
    EXPECT_THAT(listener.lines, ElementsAre(std::string("a\0b 1", 5)));
}

TEST_F(LuaPrintTest, NothingIsPrintedForAnEmptyLine) {
    EXPECT_EQ(run("print() print('') veltra.common.print()"), "");
    EXPECT_THAT(listener.lines, IsEmpty());
    // Two empty texts are joined by a space, so this line is not empty and does get printed.
    EXPECT_EQ(run("print('', '')"), "");
    EXPECT_THAT(listener.lines, ElementsAre(" "));
}

TEST_F(LuaPrintTest, TheGlobalPrintIsTheModulesFunction) {
    // Because both names hold the same function, what the other tests show for print holds for the
    // module's function too.
    EXPECT_EQ(run("assert(print == veltra.common.print)"), "");
}

TEST_F(LuaPrintTest, NodesAndGraphsPrintTheirNameAndTypeName) {
    ASSERT_EQ(run("local n = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene, name = 'speed'}\n"
                  "local g = veltra.nodegraph.create{type = veltra.GT_STANDARD, graphOwner = scene, name = 'group'}\n"
                  "print(n, g, scene)\n"),
              "");
    EXPECT_THAT(listener.lines, ElementsAre("speed (NT_FLOAT) group (GT_STANDARD) Scene (GT_STANDARD)"));
}

TEST_F(LuaPrintTest, ADestroyedItemRaisesAndPrintsNothing) {
    // 'before' stands ahead of the dead node and still must not appear: the line may go to the
    // listener just after every argument has been turned into text.
    EXPECT_EQ(run("local n = veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene}\n"
                  "local g = veltra.nodegraph.create{type = veltra.GT_STANDARD, graphOwner = scene}\n"
                  "n:destroy() g:destroy()\n"
                  "fails('node is already destroyed.', print, 'before', n)\n"
                  "fails('graph is already destroyed.', print, g)\n"),
              "");
    EXPECT_THAT(listener.lines, IsEmpty());
}

TEST_F(LuaPrintTest, ComponentsPrintTheirNameAndComponentType) {
    pushComponent(script->state(), new NamedComponent("okButton", 2));
    lua_setglobal(script->state(), "button");
    // 99 belongs to no component type, so the name still prints and the type falls back to
    // UNKNOWN_COMPONENT.
    pushComponent(script->state(), new NamedComponent("odd", 99));
    lua_setglobal(script->state(), "odd");
    EXPECT_EQ(run("print(button, odd)"), "");
    EXPECT_THAT(listener.lines, ElementsAre("okButton (BUTTON) odd (UNKNOWN_COMPONENT)"));
}

TEST_F(LuaPrintTest, ImagesAreUnknownUserdata) {
    pushImage(script->state(), ImageBuffer::create({2, 2}, LDR_RGBA, true));
    lua_setglobal(script->state(), "image");
    // Dropping the global and collecting at once makes Lua release the image inside the test, not
    // at some later time.
    EXPECT_EQ(run("print(image) image = nil collectgarbage()"), "");
    EXPECT_THAT(listener.lines, ElementsAre("unknown-userdata"));
}

TEST_F(LuaPrintTest, FfiDataRaises) {
    // In LuaJIT 1ULL is FFI data although it looks like a number, so it raises just as ffi.new
    // does. The plain 1 before the first one is not printed either.
    EXPECT_EQ(run("local ffi = require('ffi')\n"
                  "fails('invalid value to print', print, 1, ffi.new('int[1]'))\n"
                  "fails('invalid value to print', print, 1ULL)\n"),
              "");
    EXPECT_THAT(listener.lines, IsEmpty());
}

TEST_F(LuaPrintTest, WithoutAListenerTheLineIsLogged) {
    // The fixture's own script has a listener, so a second script without one is needed. The
    // capture has to exist before the chunk runs.
    auto plain = standalone("");
    testsupport::LogCapture log;
    EXPECT_EQ(runIn(*plain, "print('to the log', 2)"), "");
    EXPECT_TRUE(log.contains("to the log 2"));
}

TEST(LuaComponentTypesTest, NamesFollowTheEnumeration) {
    // The names scripts see come from the registry and the printed ones from componentTypeName;
    // the loop keeps the two in step. The size check comes first, since an empty enumeration would
    // pass the loop unnoticed.
    const LuaApiEnum& types = LuaApiRegistry::instance().findEnum("gui", "componentType");
    ASSERT_EQ(types.values.size(), 16u);
    for (const auto& [name, value] : types.values) EXPECT_EQ(componentTypeName(value), name);
    // Both neighbours of the range, 0 and 17, and a negative number must give the fallback name
    // instead of reading outside the names.
    for (int outside : {0, 17, -1}) EXPECT_STREQ(componentTypeName(outside), "UNKNOWN_COMPONENT");
}

}  // namespace
}  // namespace Veltra::luatest
