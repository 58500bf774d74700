// The Lua API registry: the adders with their messages, the queries and the help texts.
#include "lua/host/LuaApiRegistry.h"

#include <cstdarg>

#include "foundation/Log.h"
#include "nodetypes/services/ResourceRecords.h"

namespace Veltra {

namespace {

// Keeps the scripting API as a map of modules that hold their functions, enums, properties and
// variables by name. The adders reach their target through moduleEntry, which creates what is
// absent; a wrong order or a duplicate is only logged and the entry is stored all the same. The
// intended order is therefore module, then function or enum, then its documentation or values.
// Queries go through moduleOrNull, which creates nothing, and the help texts are assembled on
// demand from the stored function entries.
constexpr uint32_t kScriptGraphExampleRecord = 165;
constexpr size_t kHelpLimit = 9999;  // the help text is built for a 10,000-byte buffer

// Constructing a std::string from a null pointer is undefined, so null becomes the empty text; a
// null module name and "" thus address the same entry.
std::string text(const char* value) { return value != nullptr ? std::string(value) : std::string(); }

// A NUL-safe format argument.
const char* arg(const char* value) { return value != nullptr ? value : ""; }

template <typename Map>
std::vector<std::string> keysOf(const Map& map) {
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

// A value at or over the width comes back uncut, which also keeps the unsigned subtraction from
// wrapping. For example "index" padded to 15 gains ten spaces.
std::string padded(const std::string& value, size_t width) {
    return value.size() >= width ? value : value + std::string(width - value.size(), ' ');
}

// Writes one tab-separated line per argument, with name and type padded so that columns line up
// while names stay within 15 and types within 10 characters.
void appendArgumentLines(std::string& help, const char* tag, const std::vector<LuaApiArgument>& arguments) {
    for (const LuaApiArgument& argument : arguments) {
        help += "\t";
        help += tag;
        help += "\t";
        help += padded(argument.name, 15);
        help += "\t";
        help += padded(argument.type, 10);
        help += "\t";
        help += argument.description;
        help += "\n";
    }
}

std::string joinedNames(const std::vector<LuaApiArgument>& arguments) {
    std::string names;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) names += ", ";
        names += arguments[i].name;
    }
    return names;
}

// Exact, case-sensitive comparison by name alone; type and description play no part in whether an
// argument counts as documented.
bool documents(const std::vector<LuaApiArgument>& list, const std::string& name) {
    for (const LuaApiArgument& entry : list)
        if (entry.name == name) return true;
    return false;
}

// The entry a find query answers for a missing key; never changed.
template <typename Entry>
const Entry& missingEntry() {
    // One static object per entry type, so the reference a failed find query returns stays valid
    // after the call.
    static const Entry entry{};
    return entry;
}

}  // namespace

LuaApiRegistry& LuaApiRegistry::instance() {
    // Built on the first call, so code that registers during static initialisation of another
    // source file still finds a constructed registry.
    static LuaApiRegistry registry;
    return registry;
}

// The subscript inserts an empty module for an unknown name. Adders must make their hasModule test
// before calling this, because afterwards it is true in any case.
LuaApiModule& LuaApiRegistry::moduleEntry(const char* module) { return modules_[text(module)]; }

const LuaApiModule* LuaApiRegistry::moduleOrNull(const std::string& module) const {
    auto entry = modules_.find(module);
    return entry != modules_.end() ? &entry->second : nullptr;
}

int LuaApiRegistry::addModule(const char* module, const char* description) {
    // A module also counts as a duplicate when an earlier adder created it implicitly. Name and
    // description are then overwritten, while functions, enums and other contents already
    // registered stay.
    if (hasModule(text(module))) logError("Duplicate module %s", arg(module));
    LuaApiModule& entry = moduleEntry(module);
    entry.name = text(module);
    entry.description = text(description);
    // The adders all return 0, even after logging a problem, so a caller can't detect a failed
    // check from the result.
    return 0;
}

int LuaApiRegistry::addFunction(const char* module, const char* name, lua_CFunction function) {
    if (!hasModule(text(module))) logError("Adding function %s to non-existing module %s", arg(name), arg(module));
    // Adding a name again replaces the C function but leaves description, parameters and results
    // that are already in the entry.
    LuaApiFunction& entry = moduleEntry(module).functions[text(name)];
    entry.module = text(module);
    entry.name = text(name);
    entry.function = function;
    return 0;
}

// The variable arguments are C strings in groups of three (name, type, description), first for the
// parameters, then for the results. The counts must match exactly, since nothing else marks the
// end: two parameters and one result need nine strings.
int LuaApiRegistry::addFunctionDoc(const char* module, const char* name, const char* description,
                                   int parameterCount, int resultCount, ...) {
    if (!hasModule(text(module))) logError("Adding doc for %s to non-existing module %s", arg(name), arg(module));
    if (!hasFunction(text(module), text(name)))
        logError("Function %s wasn't added to module %s", arg(name), arg(module));
    // Creates the entry if the function is unknown, after which hasFunction answers true although
    // no C function was added.
    LuaApiFunction& entry = moduleEntry(module).functions[text(name)];
    entry.description = text(description);
    va_list triplets;
    va_start(triplets, resultCount);
    const int counts[2] = {parameterCount, resultCount};
    for (int list = 0; list < 2; ++list) {
        std::vector<LuaApiArgument>& target = list == 0 ? entry.params : entry.returns;
        for (int i = 0; i < counts[list]; ++i) {
            LuaApiArgument argument;
            // Each va_arg stands in its own statement because the triplet must be read in order;
            // as arguments of a single call their evaluation order would not be fixed.
            argument.name = text(va_arg(triplets, const char*));
            argument.type = text(va_arg(triplets, const char*));
            argument.description = text(va_arg(triplets, const char*));
            // Appends without clearing, so arguments already in the entry stay in front of the new
            // ones.
            target.push_back(std::move(argument));
        }
    }
    va_end(triplets);
    return 0;
}

// Replaces the description but merges the arguments by name, an existing one winning. With "a"
// documented and "a", "b" given, the old "a" keeps its type and text and only "b" is appended.
// Because the growing list is checked each time, a name repeated within the given list is also
// taken once.
int LuaApiRegistry::setFunctionDoc(const char* module, const char* name, const char* description,
                                   const std::vector<LuaApiArgument>& params,
                                   const std::vector<LuaApiArgument>& returns) {
    if (!hasModule(text(module))) logError("Adding doc for %s to non-existing module %s", arg(name), arg(module));
    if (!hasFunction(text(module), text(name)))
        logError("Function %s wasn't added to module %s", arg(name), arg(module));
    LuaApiFunction& entry = moduleEntry(module).functions[text(name)];
    entry.description = text(description);
    for (const LuaApiArgument& param : params)
        if (!documents(entry.params, param.name)) entry.params.push_back(param);
    for (const LuaApiArgument& result : returns)
        if (!documents(entry.returns, result.name)) entry.returns.push_back(result);
    return 0;
}

int LuaApiRegistry::addEnum(const char* module, const char* name, const char* description) {
    if (!hasModule(text(module))) logError("Adding enum %s to non-existing module %s", arg(name), arg(module));
    else if (hasEnum(text(module), text(name)))
        logError("Enum %s already exists in module %s", arg(name), arg(module));
    LuaApiEnum& entry = moduleEntry(module).enums[text(name)];
    entry.module = text(module);
    entry.description = text(description);
    entry.name = text(name);
    // Adding an enum again empties it, so addEnum has to run before the addEnumValue calls for
    // that enum.
    entry.values.clear();
    return 0;
}

int LuaApiRegistry::addEnumValue(const char* module, const char* enumName, const char* valueName, int32_t value) {
    if (!hasModule(text(module)))
        logError("Adding enumValue %s to non-existing module %s", arg(enumName), arg(module));
    // Not an else branch: for an unknown module the enum is missing too, and both messages are
    // logged.
    if (!hasEnum(text(module), text(enumName)))
        logError("Adding value %s to non-existing enum %s", arg(valueName), arg(enumName));
    // Creates module and enum as needed; a value name that already exists gets the new number.
    moduleEntry(module).enums[text(enumName)].values[text(valueName)] = value;
    return 0;
}

int LuaApiRegistry::addProperties(const char* module, const char* name, const char* description,
                                  LuaProperties* prototype) {
    // Takes ownership before anything else can throw, so the prototype must come from new and the
    // caller must not delete it.
    std::unique_ptr<LuaProperties> owned(prototype);
    if (!hasModule(text(module)))
        logError("Adding properties %s to non-existing module %s", arg(name), arg(module));
    else if (hasProperties(text(module), text(name)))
        logError("Adding duplicate properties %s in module %s", arg(name), arg(module));
    LuaApiProperties& entry = moduleEntry(module).properties[text(name)];
    entry.module = text(module);
    entry.name = text(name);
    entry.description = text(description);
    // For a duplicate name the new prototype takes the place of the earlier one.
    entry.prototype = std::move(owned);
    return 0;
}

int LuaApiRegistry::addVariable(const char* module, const char* name, const char* description) {
    if (!hasModule(text(module)))
        logError("Adding variable %s to non-existing module %s", arg(name), arg(module));
    else if (hasVariable(text(module), text(name)))
        logError("Adding duplicate variable %s in module %s", arg(name), arg(module));
    LuaApiVariable& entry = moduleEntry(module).variables[text(name)];
    entry.module = text(module);
    entry.name = text(name);
    entry.description = text(description);
    return 0;
}

// Appends on every call, so the caller has to ensure that it runs once. It must also follow the
// addModule call for "scriptgraph", which would overwrite the description and drop the example.
void LuaApiRegistry::appendScriptGraphDoc() {
    const std::vector<uint8_t> record = ResourceRecords::binaryResource(kScriptGraphExampleRecord);
    if (record.empty()) return;
    // The record is a text; a terminating NUL, if the record carries one, ends it.
    std::string example(record.begin(), record.end());
    // Cuts at the first NUL, wherever it is: the bytes "ab", NUL, "c" give "ab". Without one the
    // size is unchanged.
    example.resize(example.find('\0') != std::string::npos ? example.find('\0') : example.size());
    modules_["scriptgraph"].description += example;
}

// The has queries neither log nor create anything, which lets the adders use them as checks.
bool LuaApiRegistry::hasModule(const std::string& module) const { return moduleOrNull(module) != nullptr; }

bool LuaApiRegistry::hasFunction(const std::string& module, const std::string& name) const {
    const LuaApiModule* entry = moduleOrNull(module);
    return entry != nullptr && entry->functions.count(name) != 0;
}

bool LuaApiRegistry::hasEnum(const std::string& module, const std::string& name) const {
    const LuaApiModule* entry = moduleOrNull(module);
    return entry != nullptr && entry->enums.count(name) != 0;
}

bool LuaApiRegistry::hasProperties(const std::string& module, const std::string& name) const {
    const LuaApiModule* entry = moduleOrNull(module);
    return entry != nullptr && entry->properties.count(name) != 0;
}

bool LuaApiRegistry::hasVariable(const std::string& module, const std::string& name) const {
    const LuaApiModule* entry = moduleOrNull(module);
    return entry != nullptr && entry->variables.count(name) != 0;
}

const LuaApiModule& LuaApiRegistry::findModule(const std::string& module) const {
    if (const LuaApiModule* entry = moduleOrNull(module)) return *entry;
    logError("Module %s doesn't exist", module.c_str());
    return missingEntry<LuaApiModule>();
}

const LuaApiFunction& LuaApiRegistry::findFunction(const std::string& module, const std::string& name) const {
    // The check has already proved that the module and the key exist, so the pointer is not null
    // and at cannot throw.
    if (hasFunction(module, name)) return moduleOrNull(module)->functions.at(name);
    logError("Function %s doesn't exist in module %s", name.c_str(), module.c_str());
    return missingEntry<LuaApiFunction>();
}

const LuaApiEnum& LuaApiRegistry::findEnum(const std::string& module, const std::string& name) const {
    if (hasEnum(module, name)) return moduleOrNull(module)->enums.at(name);
    logError("Enum %s doesn't exist in module %s", name.c_str(), module.c_str());
    return missingEntry<LuaApiEnum>();
}

const LuaApiProperties& LuaApiRegistry::findProperties(const std::string& module, const std::string& name) const {
    if (hasProperties(module, name)) return moduleOrNull(module)->properties.at(name);
    logError("Properties %s don't exist in module %s", name.c_str(), module.c_str());
    return missingEntry<LuaApiProperties>();
}

const LuaApiVariable& LuaApiRegistry::findVariable(const std::string& module, const std::string& name) const {
    if (hasVariable(module, name)) return moduleOrNull(module)->variables.at(name);
    logError("Variable %s doesn't exist in module %s", name.c_str(), module.c_str());
    return missingEntry<LuaApiVariable>();
}

std::vector<std::string> LuaApiRegistry::moduleNames() const { return keysOf(modules_); }

std::vector<std::string> LuaApiRegistry::functionNames(const std::string& module) const {
    if (const LuaApiModule* entry = moduleOrNull(module)) return keysOf(entry->functions);
    // Only the function list logs an unknown module; the enum, properties and variable lists
    // silently answer an empty list.
    logError("Getting functions from non-existing module %s", module.c_str());
    return {};
}

std::vector<std::string> LuaApiRegistry::enumNames(const std::string& module) const {
    const LuaApiModule* entry = moduleOrNull(module);
    return entry != nullptr ? keysOf(entry->enums) : std::vector<std::string>{};
}

std::vector<std::string> LuaApiRegistry::propertiesNames(const std::string& module) const {
    const LuaApiModule* entry = moduleOrNull(module);
    return entry != nullptr ? keysOf(entry->properties) : std::vector<std::string>{};
}

std::vector<std::string> LuaApiRegistry::variableNames(const std::string& module) const {
    const LuaApiModule* entry = moduleOrNull(module);
    return entry != nullptr ? keysOf(entry->variables) : std::vector<std::string>{};
}

// An unknown function gives a short sentence and no log line. Otherwise the text is name,
// description, argument lines and a usage line, such as "node = create(type, name)" for result
// "node" and parameters "type" and "name".
std::string LuaApiRegistry::functionHelp(const std::string& module, const std::string& name) const {
    if (!hasFunction(module, name)) return "No help for function: " + name;
    const LuaApiFunction& function = moduleOrNull(module)->functions.at(name);
    std::string help = function.name + "\n\n" + function.description + "\n\n";
    appendArgumentLines(help, "@par", function.params);
    appendArgumentLines(help, "@ret", function.returns);
    help += "\nusage: ";
    // Without documented results the usage line starts directly with the function name, with no "
    // = ".
    if (!function.returns.empty()) help += joinedNames(function.returns) + " = ";
    help += function.name + "(" + joinedNames(function.params) + ")";
    // The limit leaves one byte of the 10,000 for a terminating NUL. The cut falls at the end, so
    // the usage line is lost first.
    if (help.size() > kHelpLimit) {
        logError("Buffer overflow!");
        help.resize(kHelpLimit);
    }
    return help;
}

std::string LuaApiRegistry::helpForCFunction(lua_CFunction function) const {
    // Keeps a null argument from matching an entry whose function is null.
    if (function != nullptr) {
        // Searches all modules by function address. If one C function is registered under several
        // names, the first match in map order supplies the help.
        for (const auto& [moduleName, module] : modules_)
            for (const auto& [functionName, entry] : module.functions)
                if (entry.function == function) return functionHelp(moduleName, functionName);
    }
    return "No help available";
}

}  // namespace Veltra
