// The plain texts the catalogue's documentation tables are written in, and their conversion into the registry's
// arguments. Texts only, so that the tables are initialised before any static initialiser runs: the catalogue's
// initialiser in another file may register these modules first.
#pragma once

#include <vector>

#include "lua/host/LuaApiRegistry.h"

namespace Veltra::luadoc {

struct ArgumentText {
    const char* name;
    const char* type;
    const char* description;
};

struct FunctionDoc {
    const char* name;
    const char* description;
    std::vector<ArgumentText> params;
    std::vector<ArgumentText> returns;
};

inline std::vector<LuaApiArgument> arguments(const std::vector<ArgumentText>& texts) {
    std::vector<LuaApiArgument> converted;
    for (const ArgumentText& text : texts) converted.push_back({text.name, text.type, text.description});
    return converted;
}

}  // namespace Veltra::luadoc
