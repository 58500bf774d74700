// The module veltra.common: print, also the global print of every state. Each argument becomes a text by its
// Lua type (system objects by name and type name), the texts are joined by single blanks and a non-empty
// line goes to the script's listener or the log.
#include <cstdio>
#include <string>

#include "lua/host/LuaArguments.h"
#include "lua/host/LuaComponent.h"
#include "lua/host/LuaComponentTypes.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaProperties.h"
#include "lua/modules/LuaUtilityModules.h"
#include "veltra/ApiInfo.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra {

namespace commonmodule {
namespace {

// LuaJIT's type tag of FFI data, which the Lua 5.1 interface does not name.
constexpr int kCdataType = 10;

void appendText(std::string& text, const char* part) { text += part != nullptr ? part : ""; }

// Whether the value at the index has the registry's metatable of that name; the value's metatable is on top.
bool hasMetatable(lua_State* state, const char* name) {
    luaL_getmetatable(state, name);
    const bool same = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 1);
    return same;
}

void appendUserdata(lua_State* state, int index, std::string& text) {
    if (lua_getmetatable(state, index) == 0) {
        text += "unknown-userdata";
        return;
    }
    const bool isNode = hasMetatable(state, kNodeMetatable);
    const bool isGraph = !isNode && hasMetatable(state, kNodeGraphMetatable);
    const bool isComponent = !isNode && !isGraph && hasMetatable(state, kComponentMetatable);
    lua_pop(state, 1);
    if (isNode) {
        const ApiNode* node = checkNode(state, index);
        appendText(text, node->name());
        text += " (";
        appendText(text, ApiInfo::getNodeTypeName(node->type()));
        text += ")";
    } else if (isGraph) {
        const ApiNodeGraph* graph = checkNodeGraph(state, index);
        appendText(text, graph->name());
        text += " (";
        appendText(text, ApiInfo::getGraphTypeName(graph->type()));
        text += ")";
    } else if (isComponent) {
        // The environment owns its components until it ends; the check only keeps a stale pointer unread.
        LuaProperties& properties = checkComponent(state, index)->properties();
        appendText(text, properties.property("name").value().toString());
        text += " (";
        text += componentTypeName(properties.property("type").value().toInt());
        text += ")";
    } else {
        text += "unknown-userdata";
    }
}

void appendValue(lua_State* state, int index, std::string& text) {
    switch (lua_type(state, index)) {
        case LUA_TNIL: text += "nil"; return;
        case LUA_TBOOLEAN: text += lua_toboolean(state, index) != 0 ? "true" : "false"; return;
        case LUA_TLIGHTUSERDATA: {
            char buffer[100];
            std::snprintf(buffer, sizeof(buffer), "%p", lua_touserdata(state, index));
            text += buffer;
            return;
        }
        case LUA_TNUMBER:
        case LUA_TSTRING: {
            // A copy, so that converting a number leaves the argument as it is.
            lua_pushvalue(state, index);
            size_t length = 0;
            const char* part = lua_tolstring(state, -1, &length);
            text.append(part, length);
            lua_pop(state, 1);
            return;
        }
        case LUA_TTABLE: text += "table"; return;
        case LUA_TFUNCTION: text += "function"; return;
        case LUA_TTHREAD: text += "thread"; return;
        case LUA_TUSERDATA: appendUserdata(state, index, text); return;
        case kCdataType:
        default: luaL_error(state, "invalid value to print");
    }
}

int print(lua_State* state) {
    const int count = lua_gettop(state);
    std::string text;
    for (int index = 1; index <= count; ++index) {
        if (index > 1) text += ' ';
        appendValue(state, index, text);
    }
    if (text.empty()) return 0;
    if (LuaEnvironment* environment = luaEnvironment(state))
        environment->print(text);
    else
        luaL_error(state, "no script environment");
    return 0;
}

const LuaModuleFunction kFunctions[] = {
    {"print", &print},
};

}  // namespace
}  // namespace commonmodule

std::span<const LuaModuleFunction> commonModuleFunctions() { return commonmodule::kFunctions; }

}  // namespace Veltra
