// Lua API function signatures for the API browser.
#include "scripting/LuaSignature.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "LuaApiTexts.h"

namespace Veltra {

namespace {

// Turns a Lua function's description into one or two lines of call syntax, joining argument and
// result names with commas. Each function gets the module form; one whose first parameter is an
// object type also gets the colon form, with that parameter in front.
std::string joinedArgumentNames(const std::vector<LuaApiArgument>& arguments, size_t first) {
    std::string text;
    for (size_t i = first; i < arguments.size(); ++i) {
        if (i > first) text += ", ";
        text += arguments[i].name;
    }
    return text;
}

bool isObjectType(const std::string& type) {
    static constexpr std::array<std::string_view, 7> objectTypes = {"node",   "graph", "component",       "image",
                                                                    "script", "timer", "geometryExporter"};
    return std::find(objectTypes.begin(), objectTypes.end(), type) != objectTypes.end();
}

}  // namespace

std::string formatLuaSignature(const LuaApiFunction& function) {
    const std::string results =
        function.returns.empty() ? std::string() : joinedArgumentNames(function.returns, 0) + " = ";
    std::string text = "  " + results + qualifiedModuleName(function.module) + "." + function.name + "(" +
                       joinedArgumentNames(function.params, 0) + ")";
    // With result r and parameters n (a "node") and s, function f of module M gives "r = M.f(n,
    // s)" and then "r = n:f(s)"; starting at index 1 keeps n from appearing twice.
    if (!function.params.empty() && isObjectType(function.params.front().type))
        text += "\n\n  " + results + function.params.front().name + ":" + function.name + "(" +
                joinedArgumentNames(function.params, 1) + ")";
    return text;
}

}  // namespace Veltra
