// How every Lua state of the host loads a chunk and finds the line of an error, and the package loader
// that serves require ahead of the search along package.path.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <string>

namespace Veltra {

// The name under which record 167 of the resource data file is served to require.
inline constexpr const char* kRenderUtilsModuleName = "veltra_render_utils_lua";
inline constexpr int kRenderUtilsRecord = 167;

// Loads the bytes as a chunk under the name. True with the chunk on the stack; false with the Lua message
// on the stack, errorText "<chunk name>: <message>" and the message's line in errorLine.
bool loadChunk(lua_State* state, const std::string& chunkName, const char* source, size_t size,
               std::string& errorText, int& errorLine);
// The number between the text's first and second ':' (to the end with one ':', the whole text with none),
// read as atoi reads it.
int errorLineNumber(const std::string& errorText);
// The package loader (package.loaders slot 2): record 167 as "veltra_render_utils_lua", and in a graph
// script the modules of its scripted graph.
int veltraLoader(lua_State* state);

}  // namespace Veltra
