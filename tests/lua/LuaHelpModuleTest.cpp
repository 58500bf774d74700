// veltra.help: the registry's listings and documentation tables, the global help, and the documentation that
// scripts add. The tests that add to the process's registry run in a child process, so the other tests see
// the catalogue unchanged.
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "LuaUtilityTestFixture.h"
#include "lua/host/LuaApiRegistry.h"

namespace Veltra::luatest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LuaHelpModuleTest : public LuaUtilityTest {
protected:
    // Runs the chunk in a child process, which exits with 0 when the chunk ran to its end.
    static void expectInChild(const std::string& chunk) {
        EXPECT_EXIT(
            {
                RecordingListener recorder;
                LuaScript child("", "", FileName(), &recorder, nullptr);
                const std::string error = runIn(child, std::string(kUtilityHelpers) + chunk);
                if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
                std::_Exit(error.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
};

TEST(LuaUtilityCatalogueTest, EveryFunctionIsRegisteredWithItsDocumentation) {
    const LuaApiRegistry& registry = LuaApiRegistry::instance();
    const std::pair<const char*, size_t> modules[] = {{"benchmark", 2}, {"changemanager", 1}, {"common", 1},
                                                      {"file", 22},     {"help", 13},         {"lunit", 1},
                                                      {"matrix", 23},   {"util", 3},          {"vec", 9}};
    for (const auto& [module, count] : modules) {
        EXPECT_EQ(registry.functionNames(module).size(), count) << module;
        for (const std::string& name : registry.functionNames(module)) {
            const LuaApiFunction& entry = registry.findFunction(module, name);
            EXPECT_NE(entry.function, nullptr) << module << "." << name;
            EXPECT_FALSE(entry.description.empty()) << module << "." << name;
            for (const auto* list : {&entry.params, &entry.returns})
                for (const LuaApiArgument& argument : *list)
                    EXPECT_FALSE(argument.name.empty() || argument.type.empty() || argument.description.empty())
                        << module << "." << name;
        }
    }
    EXPECT_EQ(registry.findFunction("help", "modules").description,
              "Returns a table with the available modules. The key is the module name and the value is a "
              "descriptive string.");
    EXPECT_EQ(registry.functionHelp("matrix", "split").substr(registry.functionHelp("matrix", "split").rfind('\n')),
              "\nusage: rotation, scale, translation = split(m, order)");
    EXPECT_EQ(registry.propertiesNames("util"), std::vector<std::string>{"PROPS_C_ARRAY"});
    EXPECT_EQ(registry.propertiesNames("file"), std::vector<std::string>{"PROPS_SPECIAL_DIRECTORIES"});
}

TEST_F(LuaHelpModuleTest, ListingsComeFromTheRegistry) {
    EXPECT_EQ(run("local H = veltra.help\n"
                  "local f = H.functions('node')\n"
                  "assert(f[1] == '__eq' and f[2] == '__index' and f[3] == '__newindex' and f[4] == 'clearAnimator')\n"
                  "assert(#H.functions('vec') == 9 and #H.functions('matrix') == 23 and #H.functions('file') == 22)\n"
                  "local modules = H.modules()\n"
                  "assert(modules.benchmark == 'functions only used by the Veltra benchmark')\n"
                  "assert(veltra.benchmark == nil, 'listed, but not offered outside the benchmark')\n"
                  "assert(H.constants('matrix')[1] == 'rotationOrder' and #H.constants('matrix') == 1)\n"
                  "assert(H.properties('util')[1] == 'PROPS_C_ARRAY')\n"
                  "local v = H.variables('node') assert(v[1] == 'hash' and v[2] == 'nodeType')\n"
                  "assert(#H.functions('storage') == 0)\n"
                  "for _, f in ipairs({H.functions, H.constants, H.properties, H.variables}) do\n"
                  "  fails('no documentation found for veltra.nope', f, 'nope')\n"
                  "end\n"
                  "fails('string expected', H.functions)\n"),
              "");
}

TEST_F(LuaHelpModuleTest, DocumentationTablesDescribeOneMember) {
    EXPECT_EQ(run("local H = veltra.help\n"
                  "local d = H.functionDoc('vec', 'dot')\n"
                  "assert(d.module == 'vec' and d.name == 'dot' and d.description ~= '')\n"
                  "assert(#d.params == 2 and d.params[1].name == 'v' and d.params[1].type == 'vec')\n"
                  "assert(#d.returns == 1 and d.returns[1].type == 'number')\n"
                  "assert(#H.functionDoc('node', 'setAttribute').params == 4)\n"
                  "fails('no documentation found for veltra.vec.nope', H.functionDoc, 'vec', 'nope')\n"
                  "fails('no documentation found for veltra.nope.dot', H.functionDoc, 'nope', 'dot')\n"
                  "local c = H.constantDoc('gui', 'dialogType')\n"
                  "assert(c.values.BUTTON_DIALOG == 1 and c.values.FILE_DIALOG == 2 and c.description ~= '')\n"
                  "fails('no documentation found for veltra.gui.nope', H.constantDoc, 'gui', 'nope')\n"
                  "local p = H.propertiesDoc('util', 'PROPS_C_ARRAY')\n"
                  "assert(p.description == 'Table wrapping a C-Array.')\n"
                  "assert(p.properties.length.type == 'number' and p.properties.length.defaultValue == 0)\n"
                  "assert(type(p.properties.length.writable) == 'boolean' and p.properties.ptr ~= nil)\n"
                  "local items = H.propertiesDoc('node', 'PROPS_NODE_ITEM').properties\n"
                  "assert(items.attributeIds.type == 'number' and type(items.attributeIds.defaultValue) == 'table')\n"
                  "fails('no documentation found for veltra.util.nope', H.propertiesDoc, 'util', 'nope')\n"
                  "assert(H.variableDoc('node', 'hash').description ==\n"
                  "       'A hash value for this node, which can be used as a table key.')\n"
                  "fails('no documentation found for veltra.node.nope', H.variableDoc, 'node', 'nope')\n"),
              "");
}

TEST_F(LuaHelpModuleTest, TheGlobalHelpPrintsTheHelpOfTheLastArgument) {
    ASSERT_EQ(run("help(print)"), "");
    const LuaApiRegistry& registry = LuaApiRegistry::instance();
    EXPECT_THAT(listener.lines, ElementsAre(registry.functionHelp("common", "print")));
    EXPECT_THAT(listener.lines.front(), ::testing::HasSubstr("usage: print(...)"));
    listener.lines.clear();
    ASSERT_EQ(run("help(function() end) help(3) help() help(print, 1) veltra.help.help(os.getenv)"), "");
    ASSERT_EQ(listener.lines.size(), 1u) << "only the standard library's native function prints";
    EXPECT_EQ(listener.lines.front(), "No help available");
    listener.lines.clear();
    ASSERT_EQ(run("help(1, veltra.vec.dot)"), "");
    EXPECT_THAT(listener.lines, ElementsAre(registry.functionHelp("vec", "dot")));
}

TEST_F(LuaHelpModuleTest, ScriptsAddModulesAndFunctionsOnce) {
    expectInChild("local H = veltra.help\n"
                  "H.addModule('mine', 'first')\n"
                  "H.addModule('mine', 'second')\n"
                  "assert(H.modules().mine == 'first')\n"
                  "H.addFunction('mine', 'go')\n"
                  "local x = {name = 'x', type = 'number', description = 'X.'}\n"
                  "H.addFunctionDoc('mine', 'go', 'Goes.', {x}, {})\n"
                  "H.addFunctionDoc('mine', 'go', 'Goes on.', {x}, {})\n"
                  "local d = H.functionDoc('mine', 'go')\n"
                  "assert(d.description == 'Goes on.' and #d.params == 1 and d.params[1].name == 'x', #d.params)\n"
                  "H.addFunction('mine', 'go')\n"
                  "assert(#H.functions('mine') == 1 and H.functionDoc('mine', 'go').description == 'Goes on.')\n"
                  "-- an existing native function stays callable\n"
                  "H.addFunction('vec', 'dot')\n"
                  "assert(veltra.help.functionDoc('vec', 'dot').description ~= '')\n"
                  "assert(veltra.mine == nil, 'this state was built before the module existed')\n");
}

TEST_F(LuaHelpModuleTest, AddedModulesReachLaterStatesWithoutTheirDocumentationOnlyFunctions) {
    EXPECT_EXIT(
        {
            LuaScript first("", "", FileName(), nullptr, nullptr);
            std::string error = runIn(first, "veltra.help.addModule('later', 'L')\n"
                                                          "veltra.help.addFunction('later', 'f')\n");
            LuaScript second("", "", FileName(), nullptr, nullptr);
            if (error.empty())
                error = runIn(second, "assert(type(veltra.later) == 'table' and veltra.later.f == nil)");
            if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
            std::_Exit(error.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LuaHelpModuleTest, AFailedAddFunctionDocLeavesTheRegistryUnchanged) {
    expectInChild("local H = veltra.help\n"
                  "H.addModule('m', 'M')\n"
                  "H.addFunction('m', 'f')\n"
                  "local good = {name = 'a', type = 'number', description = 'A.'}\n"
                  "fails('expecting a table with argument parameters', H.addFunctionDoc, 'm', 'f', 'D', 1, {})\n"
                  "fails('expecting a table with return parameters', H.addFunctionDoc, 'm', 'f', 'D', {}, nil)\n"
                  "fails('attempt to add documentation to function f which belongs to nonexistent module none',\n"
                  "      H.addFunctionDoc, 'none', 'f', 'D', {}, {})\n"
                  "fails(\"Function g wasn't added to module vec\", H.addFunctionDoc, 'vec', 'g', 'D', {}, {})\n"
                  "fails('expecting a string \"type\" in entry 2', H.addFunctionDoc, 'm', 'f', 'D',\n"
                  "      {good, {name = 'b', description = 'B.'}}, {})\n"
                  "fails('expecting a table as entry 1', H.addFunctionDoc, 'm', 'f', 'D', {good}, {'r'})\n"
                  "local d = H.functionDoc('m', 'f')\n"
                  "assert(d.description == '' and #d.params == 0 and #d.returns == 0)\n"
                  "H.addFunctionDoc('m', 'f', 'D', {good}, {{name = 'r', type = 'string', description = 'R.'}})\n"
                  "d = H.functionDoc('m', 'f')\n"
                  "assert(d.description == 'D' and d.params[1].name == 'a' and d.returns[1].name == 'r')\n");
}

TEST_F(LuaHelpModuleTest, TheCatalogueIsUntouchedByTheChildren) {
    EXPECT_FALSE(LuaApiRegistry::instance().hasModule("mine"));
    EXPECT_FALSE(LuaApiRegistry::instance().hasModule("m"));
    EXPECT_FALSE(LuaApiRegistry::instance().hasModule("later"));
    EXPECT_THAT(listener.lines, IsEmpty());
}

}  // namespace
}  // namespace Veltra::luatest
