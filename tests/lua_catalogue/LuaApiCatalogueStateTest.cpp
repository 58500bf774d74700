// The catalogue as scripts meet it: a stand-alone state has a callable for every catalogue function of the
// modules it offers, the help module answers with the catalogue's texts, every catalogue function survives
// being called with no argument and with one argument of each Lua type, and the committed reference in
// docs/lua-api.md lists every function.
#include <filesystem>
#include <string>

#include "LuaGuiFixture.h"
#include "lua/host/LuaApiRegistry.h"
#include "testsupport/TempDir.h"

namespace Veltra::luaguitest {
namespace {

const LuaApiRegistry& catalogue() { return LuaApiRegistry::instance(); }

using LuaApiCatalogueState = LuaGuiTest;

TEST_F(LuaApiCatalogueState, AStandAloneStateHasACallableForEveryFunctionOfItsModules) {
    size_t checked = 0;
    for (const std::string& module : catalogue().moduleNames()) {
        if (!environment().isModuleAvailable(module) || module == "veltra") continue;
        for (const std::string& name : catalogue().functionNames(module)) {
            EXPECT_EQ(evaluate("type(veltra." + module + "." + name + ")"), "function") << module << "." << name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 250u);
    EXPECT_EQ(evaluate("type(veltra.gui.showWindow)"), "function");
    EXPECT_EQ(evaluate("veltra.gui.dialogType.FILE_DIALOG"), "2");
}

TEST_F(LuaApiCatalogueState, TheHelpModuleAnswersWithTheCatalogueTexts) {
    EXPECT_EQ(evaluate("veltra.help.functionDoc('help', 'modules').description"),
              "Returns a table with the available modules. The key is the module name and the value is a "
              "descriptive string.");
    EXPECT_EQ(evaluate("veltra.help.functionDoc('gui', 'bind').params[4].name"), "dataKey");
    EXPECT_EQ(evaluate("veltra.help.propertiesDoc('render', 'PROPS_RENDER_DEVICE').properties.name.defaultValue"),
              "render device");
    EXPECT_EQ(evaluate("veltra.help.modules().lunit ~= nil"), "true");
}

// One value of every Lua type, pushed by index: none of them is what a catalogue function wants for all its
// parameters, and each is a wrong type for most.
void pushValueOfType(lua_State* L, int kind, const std::string& path) {
    switch (kind) {
        case 0: lua_pushnil(L); break;
        case 1: lua_pushboolean(L, 0); break;
        case 2: lua_pushnumber(L, 3); break;
        case 3: lua_pushstring(L, path.c_str()); break;
        case 4: lua_newtable(L); break;
        case 5: luaL_dostring(L, "return function() end"); break;
        case 6: lua_newthread(L); break;
        case 7: lua_pushlightuserdata(L, nullptr); break;
        default: lua_newuserdata(L, 16); break;  // a userdata without a metatable
    }
}

TEST_F(LuaApiCatalogueState, EveryFunctionRaisesOrReturnsForMissingAndWrongArguments) {
    testsupport::TempDir folder;
    const std::string path = (folder / "missing" / "file.txt").string();  // files the calls make stay in here
    lua_State* L = state();
    for (const std::string& module : catalogue().moduleNames()) {
        for (const std::string& name : catalogue().functionNames(module)) {
            const lua_CFunction function = catalogue().findFunction(module, name).function;
            if (function == nullptr) continue;
            for (int kind = -1; kind <= 8; ++kind) {
                SCOPED_TRACE(module + "." + name + " with argument kind " + std::to_string(kind));
                lua_settop(L, 0);
                lua_pushcfunction(L, function);
                if (kind >= 0) pushValueOfType(L, kind, path);
                const int status = lua_pcall(L, kind >= 0 ? 1 : 0, LUA_MULTRET, 0);
                EXPECT_TRUE(status == 0 || status == LUA_ERRRUN) << status;
                lua_settop(L, 0);
            }
        }
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
}

TEST_F(LuaApiCatalogueState, TheCommittedReferenceListsEveryFunction) {
    const std::string text = testsupport::readFileBytes(VELTRA_LUA_API_REFERENCE);
    ASSERT_FALSE(text.empty()) << VELTRA_LUA_API_REFERENCE;
    size_t listed = 0;
    for (const std::string& module : catalogue().moduleNames())
        for (const std::string& name : catalogue().functionNames(module)) {
            EXPECT_NE(text.find("\n#### " + module + "." + name + "\n"), std::string::npos) << module << "." << name;
            ++listed;
        }
    EXPECT_EQ(listed, 305u);
}

// Runs last: it adds an entry to the process's catalogue.
TEST_F(LuaApiCatalogueState, AnEntryThatOnlyDocumentsGetsNoValueInANewState) {
    ASSERT_EQ(run("veltra.help.addFunction('vec', 'documentedInLua')"), "");
    ASSERT_TRUE(catalogue().hasFunction("vec", "documentedInLua"));
    LuaScript fresh("", "", FileName(), &listener, nullptr);
    lua_getglobal(fresh.state(), "veltra");
    lua_getfield(fresh.state(), -1, "vec");
    lua_getfield(fresh.state(), -1, "documentedInLua");
    EXPECT_TRUE(lua_isnil(fresh.state(), -1));
    lua_getfield(fresh.state(), -2, "cross");
    EXPECT_TRUE(lua_isfunction(fresh.state(), -1));
    lua_settop(fresh.state(), 0);
}

}  // namespace
}  // namespace Veltra::luaguitest
