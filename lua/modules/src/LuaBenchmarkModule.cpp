// The module veltra.benchmark: the two questions the built-in benchmark script asks about uploading its
// result. The script environment offers the module only while the benchmark runs; a state made before
// still refuses the calls.
#include "app/Benchmark.h"
#include "lua/modules/LuaUtilityModules.h"

namespace Veltra {

namespace benchmarkmodule {
namespace {

void checkRunning(lua_State* state) {
    if (!isBenchmarkRunning()) luaL_error(state, "benchmark isn't running");
}

int uploadSupported(lua_State* state) {
    checkRunning(state);
    lua_pushboolean(state, benchmarkUploadSupported() ? 1 : 0);
    return 1;
}

int uploadResult(lua_State* state) {
    checkRunning(state);
    size_t length = 0;
    const char* xml = luaL_checklstring(state, 1, &length);
    lua_pushboolean(state, uploadBenchmarkResult(std::string(xml, length)) ? 1 : 0);
    return 1;
}

const LuaModuleFunction kFunctions[] = {
    {"uploadSupported", &uploadSupported},
    {"uploadResult", &uploadResult},
};

}  // namespace
}  // namespace benchmarkmodule

std::span<const LuaModuleFunction> benchmarkModuleFunctions() { return benchmarkmodule::kFunctions; }

}  // namespace Veltra
