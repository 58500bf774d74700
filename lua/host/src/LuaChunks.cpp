// Chunk loading, error lines and the package loader of every Lua state of the host.
#include "lua/host/LuaChunks.h"

#include <cstdlib>
#include <vector>

#include "foundation/MessageBox.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaGraphScript.h"
#include "ModelHandles.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "nodetypes/services/ResourceRecords.h"

namespace Veltra {

bool loadChunk(lua_State* state, const std::string& chunkName, const char* source, size_t size,
               std::string& errorText, int& errorLine) {
    // A scene script's chunks must be text: LuaJIT does not verify bytecode.
    const LuaEnvironment* environment = luaEnvironment(state);
    const bool textOnly = environment != nullptr && environment->scriptingMode() == LUA_SCRIPT_GRAPH;
    if (luaL_loadbufferx(state, source, size, chunkName.c_str(), textOnly ? "t" : nullptr) == 0) return true;
    const char* message = lua_tostring(state, -1);
    const std::string text = message != nullptr ? message : "";
    errorText = chunkName + ": " + text;
    errorLine = errorLineNumber(text);
    return false;
}

int errorLineNumber(const std::string& errorText) {
    const size_t first = errorText.find(':');
    if (first == std::string::npos) return std::atoi(errorText.c_str());
    const size_t second = errorText.find(':', first + 1);
    const std::string part =
        errorText.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    return std::atoi(part.c_str());
}

int veltraLoader(lua_State* state) {
    size_t length = 0;
    const char* name = luaL_checklstring(state, 1, &length);
    const std::string moduleName(name, length);

    if (moduleName == kRenderUtilsModuleName) {
        const std::vector<uint8_t> record = ResourceRecords::binaryResource(kRenderUtilsRecord);
        if (!record.empty()) {
            std::string errorText;
            int errorLine = 0;
            if (!loadChunk(state, moduleName, reinterpret_cast<const char*>(record.data()), record.size(), errorText,
                           errorLine))
                showMessageBoxF(moduleName, 1, "%s", errorText.c_str());
            return 1;
        }
    }

    lua_getfield(state, LUA_REGISTRYINDEX, kScriptGraphRegistryKey);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        return 0;
    }
    ApiNodeGraph* graph = checkNodeGraph(state, -1);
    lua_pop(state, 1);
    LuaEnvironment* environment = luaEnvironment(state);
    auto* script = environment != nullptr ? dynamic_cast<LuaGraphScript*>(environment->script()) : nullptr;
    auto* scripted = dynamic_cast<ScriptedGraph*>(modelGraphOf(graph));
    if (script == nullptr || scripted == nullptr) return 0;
    const int top = lua_gettop(state);
    scripted->loadModule(moduleName, *script);
    return lua_gettop(state) > top ? 1 : 0;
}

}  // namespace Veltra
