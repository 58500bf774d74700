// The documented prototypes of the system records: the system information of "apiinfo", the memory usage
// and render device of "render" and the special folders of "file". Registered once before main, after the
// catalogue that makes the modules.
#include "lua/host/LuaApiCatalogue.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaSystemRecords.h"

namespace Veltra {
namespace {

void addSystemRecordDocs(LuaApiRegistry& registry) {
    registry.addProperties("apiinfo", "PROPS_SYSTEM_INFO", "Table with info about the user's system.",
                           new LuaSystemInfoProperties());
    registry.addProperties("render", "PROPS_RENDER_DEVICE", "Table with properties of a render device.",
                           new LuaDeviceProperties());
    registry.addProperties("render", "PROPS_RENDER_MEM_USAGE", "Table with the memory usage.",
                           new LuaMemoryUsageProperties());
    registry.addProperties("file", "PROPS_SPECIAL_DIRECTORIES",
                           "Table with the absolute path's to special directories on the user's system",
                           new LuaSpecialDirectories());
}

[[maybe_unused]] const int systemRecordsRegistered =
    (registerLuaApiCatalogue(), addSystemRecordDocs(LuaApiRegistry::instance()), 0);

}  // namespace
}  // namespace Veltra
