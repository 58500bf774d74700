// The module veltra.help: the API documentation of the Lua API registry for scripts (every registered
// module, also those the calling state does not offer), the help text of a native function (the global help),
// and the documentation scripts add for modules and functions of their own.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaProperties.h"
#include "lua/modules/LuaMarshalling.h"
#include "lua/modules/LuaUtilityModules.h"

namespace Veltra {

namespace helpmodule {
namespace {

// Lets scripts read and extend the documentation held by the one LuaApiRegistry instance. Listing
// functions return what a module contains, the Doc functions turn one registry entry into a Lua
// table, and help looks up a text by C function pointer. The adding functions write to the same
// registry, so later lookups see their entries. addFunctionDoc accepts only a module and function
// that are already registered, so scripts documenting their own code call addModule and
// addFunction first.
LuaApiRegistry& registry() { return LuaApiRegistry::instance(); }

// Copies the argument into a string of its own, so the text no longer depends on the Lua value
// staying on the stack. Numbers are accepted and converted.
std::string checkText(lua_State* state, int argument) {
    size_t length = 0;
    const char* text = luaL_checklstring(state, argument, &length);
    return std::string(text, length);
}

// Expects the target table on top of the stack and leaves it there: the pushed value moves the
// table to -2, and lua_setfield pops the value again.
void setString(lua_State* state, const char* key, const std::string& value) {
    lua_pushlstring(state, value.data(), value.size());
    lua_setfield(state, -2, key);
}

// Takes the module name from argument 1 and returns only if it is registered, so the listings can
// pass the result straight to the registry.
std::string checkModule(lua_State* state) {
    std::string module = checkText(state, 1);
    if (!registry().hasModule(module)) luaL_error(state, "no documentation found for veltra.%s", module.c_str());
    return module;
}

// luaL_error is declared to return an int, so the abort is there to keep the [[noreturn]] promise
// towards the compiler; it is not reached.
[[noreturn]] void raiseNoMember(lua_State* state, const std::string& module, const std::string& member) {
    luaL_error(state, "no documentation found for veltra.%s.%s", module.c_str(), member.c_str());
    std::abort();  // luaL_error does not return
}

// Leaves one new array on the stack, which the caller stores in its own table. An empty list gives
// an empty array rather than nil.
void pushArguments(lua_State* state, const std::vector<LuaApiArgument>& arguments) {
    lua_createtable(state, static_cast<int>(arguments.size()), 0);
    for (size_t i = 0; i < arguments.size(); ++i) {
        lua_createtable(state, 0, 3);
        setString(state, "name", arguments[i].name);
        setString(state, "type", arguments[i].type);
        setString(state, "description", arguments[i].description);
        // Entry 0 of the vector becomes slot 1 of the Lua array. The entry is popped, so the array
        // is on top again for the next round.
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
}

// ---- listings

int modules(lua_State* state) {
    // The result maps each module name to its description, whereas the other listings return plain
    // arrays of names.
    lua_newtable(state);
    for (const std::string& module : registry().moduleNames())
        setString(state, module.c_str(), registry().findModule(module).description);
    return 1;
}

int functions(lua_State* state) {
    pushStringArray(state, registry().functionNames(checkModule(state)));
    return 1;
}

int constants(lua_State* state) {
    pushStringArray(state, registry().enumNames(checkModule(state)));
    return 1;
}

int properties(lua_State* state) {
    pushStringArray(state, registry().propertiesNames(checkModule(state)));
    return 1;
}

int variables(lua_State* state) {
    pushStringArray(state, registry().variableNames(checkModule(state)));
    return 1;
}

// ---- documentation of one member

int functionDoc(lua_State* state) {
    const std::string module = checkText(state, 1);
    const std::string name = checkText(state, 2);
    // Checked before the lookup, so that an unknown module and an unknown function end in the same
    // error, which names both.
    if (!registry().hasFunction(module, name)) raiseNoMember(state, module, name);
    const LuaApiFunction& entry = registry().findFunction(module, name);
    lua_createtable(state, 0, 5);
    setString(state, "module", entry.module);
    setString(state, "name", entry.name);
    setString(state, "description", entry.description);
    pushArguments(state, entry.params);
    // pushArguments left its array above the result table; this stores it there and pops it.
    lua_setfield(state, -2, "params");
    pushArguments(state, entry.returns);
    lua_setfield(state, -2, "returns");
    return 1;
}

int constantDoc(lua_State* state) {
    const std::string module = checkText(state, 1);
    const std::string name = checkText(state, 2);
    if (!registry().hasEnum(module, name)) raiseNoMember(state, module, name);
    const LuaApiEnum& entry = registry().findEnum(module, name);
    lua_createtable(state, 0, 2);
    setString(state, "description", entry.description);
    lua_createtable(state, 0, static_cast<int>(entry.values.size()));
    for (const auto& [valueName, value] : entry.values) {
        // Each value is stored under its own name, so a script can read it as doc.values[name].
        lua_pushnumber(state, value);
        lua_setfield(state, -2, valueName.c_str());
    }
    lua_setfield(state, -2, "values");
    return 1;
}

int propertiesDoc(lua_State* state) {
    const std::string module = checkText(state, 1);
    const std::string name = checkText(state, 2);
    if (!registry().hasProperties(module, name)) raiseNoMember(state, module, name);
    const LuaApiProperties& entry = registry().findProperties(module, name);
    lua_createtable(state, 0, 2);
    setString(state, "description", entry.description);
    lua_newtable(state);
    // Without a prototype the "properties" table is still delivered, but empty.
    if (entry.prototype != nullptr) {
        for (const auto& [propertyName, property] : entry.prototype->properties()) {
            lua_createtable(state, 0, 4);
            setString(state, "description", property.description());
            lua_pushboolean(state, property.isWritable() ? 1 : 0);
            lua_setfield(state, -2, "writable");
            int luaType = LUA_TNIL;
            // Arrays and single values are held separately, so the default and its type must come
            // from the same branch.
            if (property.isArray()) {
                pushLuaValueArray(state, property.arrayValue());
                luaType = property.arrayValue().luaType();
            } else {
                pushLuaValue(state, property.value());
                luaType = property.value().luaType();
            }
            // Storing nil in a Lua table creates no field, so a property whose default is nil has
            // no "defaultValue" entry; its "type" is still set.
            lua_setfield(state, -2, "defaultValue");
            // Turns the type tag into Lua's own word for it, for example LUA_TNUMBER into
            // "number".
            lua_pushstring(state, lua_typename(state, luaType));
            lua_setfield(state, -2, "type");
            // The finished entry is on top and the "properties" table below it; storing the entry
            // pops it and makes room for the next property.
            lua_setfield(state, -2, propertyName.c_str());
        }
    }
    lua_setfield(state, -2, "properties");
    return 1;
}

int variableDoc(lua_State* state) {
    const std::string module = checkText(state, 1);
    const std::string name = checkText(state, 2);
    if (!registry().hasVariable(module, name)) raiseNoMember(state, module, name);
    lua_createtable(state, 0, 1);
    setString(state, "description", registry().findVariable(module, name).description);
    return 1;
}

// Prints the help text of the native function that is the last argument; nothing for any other value.
int help(lua_State* state) {
    // The empty stack is tested first, since index -1 refers to nothing there.
    if (lua_gettop(state) == 0 || !lua_iscfunction(state, -1)) return 0;
    const lua_CFunction function = lua_tocfunction(state, -1);
    // LuaJIT can report one of its built-in functions as a C function and still have no C pointer
    // for it.
    if (function == nullptr) return 0;
    // In a state without an environment there is nowhere to print, and the call ends silently.
    if (LuaEnvironment* environment = luaEnvironment(state)) environment->print(registry().helpForCFunction(function));
    return 0;
}

// ---- documentation scripts add

// The (name, type, description) entries of the table argument, in lua_next order.
std::vector<LuaApiArgument> readArguments(lua_State* state, int argument) {
    // The argument must be a positive stack index, as the callers' 4 and 5 are, because the pushes
    // below would shift a negative one.
    std::vector<LuaApiArgument> arguments;
    lua_pushnil(state);
    while (lua_next(state, argument) != 0) {
        // The absolute index of the entry stays right while its fields are pushed above it.
        const int entry = lua_gettop(state);
        // Counts visited entries from 1 for the error texts: with two already read, the next one
        // is reported as entry 3, whatever its key is.
        const int number = static_cast<int>(arguments.size()) + 1;
        if (!lua_istable(state, entry))
            luaL_argerror(state, argument, lua_pushfstring(state, "expecting a table as entry %d", number));
        LuaApiArgument read;
        // Pairs each field name with the member it fills, so the three fields share one check. A
        // missing field reads as nil and raises the error.
        for (auto [key, field] : {std::pair{"name", &read.name}, std::pair{"type", &read.type},
                                  std::pair{"description", &read.description}}) {
            lua_getfield(state, entry, key);
            if (lua_type(state, -1) != LUA_TSTRING && lua_type(state, -1) != LUA_TNUMBER)
                luaL_argerror(state, argument,
                              lua_pushfstring(state, "expecting a string \"%s\" in entry %d", key, number));
            size_t length = 0;
            // A number is converted only in the copy that lua_getfield pushed, so the script's
            // table keeps it as a number.
            const char* text = lua_tolstring(state, -1, &length);
            field->assign(text, length);
            lua_pop(state, 1);
        }
        arguments.push_back(std::move(read));
        // Drops the entry but keeps its key, from which lua_next continues.
        lua_pop(state, 1);
    }
    return arguments;
}

// (module, functionName, description, params, returns); the registry changes only once everything was read.
int addFunctionDoc(lua_State* state) {
    const std::string module = checkText(state, 1);
    const std::string name = checkText(state, 2);
    const std::string description = checkText(state, 3);
    if (!lua_istable(state, 4)) luaL_error(state, "expecting a table with argument parameters");
    if (!lua_istable(state, 5)) luaL_error(state, "expecting a table with return parameters");
    // The module is checked before the function, so the error tells which of the two is unknown.
    if (!registry().hasModule(module))
        luaL_error(state, "attempt to add documentation to function %s which belongs to nonexistent module %s",
                   name.c_str(), module.c_str());
    if (!registry().hasFunction(module, name))
        luaL_error(state, "Function %s wasn't added to module %s", name.c_str(), module.c_str());
    const std::vector<LuaApiArgument> params = readArguments(state, 4);
    const std::vector<LuaApiArgument> returns = readArguments(state, 5);
    // The texts are passed as C strings, so each of the three ends at its first zero byte.
    registry().setFunctionDoc(module.c_str(), name.c_str(), description.c_str(), params, returns);
    return 0;
}

int addFunction(lua_State* state) {
    const std::string module = checkText(state, 1);
    const std::string name = checkText(state, 2);
    // The entry gets a null function pointer, so a search by C function does not lead to it. A
    // function that is already registered is left as it is, native pointer included.
    if (!registry().hasFunction(module, name)) registry().addFunction(module.c_str(), name.c_str(), nullptr);
    return 0;
}

int addModule(lua_State* state) {
    const std::string module = checkText(state, 1);
    const std::string description = checkText(state, 2);
    // Adding a module a second time changes nothing, and the first description stays.
    if (!registry().hasModule(module)) registry().addModule(module.c_str(), description.c_str());
    return 0;
}

const LuaModuleFunction kFunctions[] = {
    {"modules", &modules},
    {"functions", &functions},
    {"constants", &constants},
    {"properties", &properties},
    {"variables", &variables},
    {"functionDoc", &functionDoc},
    {"constantDoc", &constantDoc},
    {"propertiesDoc", &propertiesDoc},
    {"variableDoc", &variableDoc},
    {"help", &help},
    {"addFunctionDoc", &addFunctionDoc},
    {"addFunction", &addFunction},
    {"addModule", &addModule},
};

}  // namespace
}  // namespace helpmodule

// The table is static, so the returned span does not run out.
std::span<const LuaModuleFunction> helpModuleFunctions() { return helpmodule::kFunctions; }

}  // namespace Veltra
