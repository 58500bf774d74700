// The persistence of veltra.storage.app for scripts with a script id: one file per id (percent-encoded) under
// "$XDG_CONFIG_HOME/veltra/script-storage/" (default "~/.config/veltra/script-storage/"), in the storage text.
#pragma once

#include <lua.hpp>

#include <string>

namespace Veltra {

// The file that keeps the table of the script id.
std::string appStorageFile(const std::string& scriptId);
// Sets veltra.storage.app from the id's file (an empty table without one); nothing for an empty id.
void restoreAppStorage(lua_State* state, const std::string& scriptId);
// Writes veltra.storage.app to the id's file through a replacing file; nothing for an empty id.
void saveAppStorage(lua_State* state, const std::string& scriptId);

}  // namespace Veltra
