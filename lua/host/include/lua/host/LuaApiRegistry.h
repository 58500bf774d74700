// The catalogue of everything the Lua API offers: the modules (the sub-tables of the global table veltra)
// and, per module, its native functions with their documentation, its enumerations, its documented
// property-record types and its variables. Every new Lua state builds its veltra table from it; the help
// functions and the API browser show it.
//
// The process's registry is filled by static initialisers before main, then read and extended only on the
// thread that runs scripts and the user interface; it has no lock. Every map is ordered by plain byte
// comparison of its keys. Adders never fail: inconsistencies are logged and the call completes on the
// entry it finds or makes, and each returns 0.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lua/host/LuaProperties.h"

namespace Veltra {

struct LuaApiArgument {
    std::string name;
    std::string type;  // a documentation word; nothing checks it
    std::string description;
};

struct LuaApiFunction {
    std::string module;
    std::string name;
    // Null for an entry that only documents a function written in Lua.
    lua_CFunction function = nullptr;
    std::string description;
    std::vector<LuaApiArgument> returns;
    std::vector<LuaApiArgument> params;
};

struct LuaApiEnum {
    std::string module;
    std::string description;
    std::string name;
    std::map<std::string, int32_t> values;
};

struct LuaApiProperties {
    std::string module;
    std::string name;
    std::string description;
    // The record whose properties document the type's fields; owned by the registry.
    std::unique_ptr<LuaProperties> prototype;
};

struct LuaApiVariable {
    std::string module;
    std::string name;
    std::string description;
};

struct LuaApiModule {
    // Empty for a module made implicitly by another adder.
    std::string name;
    // Paragraphs separated by "\n\n"; the first is the short description.
    std::string description;
    std::map<std::string, LuaApiFunction> functions;
    std::map<std::string, LuaApiEnum> enums;
    std::map<std::string, LuaApiProperties> properties;
    std::map<std::string, LuaApiVariable> variables;
};

class LuaApiRegistry {
public:
    // The process's registry, made on the first call.
    static LuaApiRegistry& instance();

    // An empty registry (the process's one is reached through instance()).
    LuaApiRegistry() = default;
    LuaApiRegistry(const LuaApiRegistry&) = delete;
    LuaApiRegistry& operator=(const LuaApiRegistry&) = delete;

    // ---- adders
    int addModule(const char* module, const char* description);
    int addFunction(const char* module, const char* name, lua_CFunction function);
    // Then parameterCount + resultCount triplets of texts (name, type, description), parameters first. The
    // lists are appended to, never cleared.
    int addFunctionDoc(const char* module, const char* name, const char* description, int parameterCount,
                       int resultCount, ...);
    // Appends the given arguments whose names the function does not document yet; documented ones stay.
    int setFunctionDoc(const char* module, const char* name, const char* description,
                       const std::vector<LuaApiArgument>& params, const std::vector<LuaApiArgument>& returns);
    // Re-adding an enumeration empties its values.
    int addEnum(const char* module, const char* name, const char* description);
    int addEnumValue(const char* module, const char* enumName, const char* valueName, int32_t value);
    // Takes ownership of the prototype; a second registration replaces description and prototype.
    int addProperties(const char* module, const char* name, const char* description, LuaProperties* prototype);
    int addVariable(const char* module, const char* name, const char* description);
    // Appends the example graph script of the resource data file to the description of "scriptgraph";
    // nothing when the record is not available.
    void appendScriptGraphDoc();

    // ---- queries
    bool hasModule(const std::string& module) const;
    bool hasFunction(const std::string& module, const std::string& name) const;
    bool hasEnum(const std::string& module, const std::string& name) const;
    bool hasProperties(const std::string& module, const std::string& name) const;
    bool hasVariable(const std::string& module, const std::string& name) const;
    // Callers test the matching has query first; a missing entry is logged and answered with an empty one.
    const LuaApiModule& findModule(const std::string& module) const;
    const LuaApiFunction& findFunction(const std::string& module, const std::string& name) const;
    const LuaApiEnum& findEnum(const std::string& module, const std::string& name) const;
    const LuaApiProperties& findProperties(const std::string& module, const std::string& name) const;
    const LuaApiVariable& findVariable(const std::string& module, const std::string& name) const;

    std::vector<std::string> moduleNames() const;
    // A missing module is logged ("Getting functions from non-existing module %s").
    std::vector<std::string> functionNames(const std::string& module) const;
    // Empty for a missing module, without a message.
    std::vector<std::string> enumNames(const std::string& module) const;
    std::vector<std::string> propertiesNames(const std::string& module) const;
    std::vector<std::string> variableNames(const std::string& module) const;

    // The help text: name, description, one "@par" line per parameter and one "@ret" line per result, and the
    // usage line. At most 9,999 characters (a longer text is logged as "Buffer overflow!" and cut).
    std::string functionHelp(const std::string& module, const std::string& name) const;
    // The help text of the first entry, in map order, that holds the native function.
    std::string helpForCFunction(lua_CFunction function) const;

private:
    LuaApiModule& moduleEntry(const char* module);
    const LuaApiModule* moduleOrNull(const std::string& module) const;

    std::map<std::string, LuaApiModule> modules_;
};

}  // namespace Veltra
