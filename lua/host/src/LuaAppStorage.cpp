// Keeping veltra.storage.app between runs of a script with a script id.
#include "lua/host/LuaAppStorage.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "foundation/Log.h"
#include "foundation/ReplacingFile.h"
#include "lua/host/LuaScriptFiles.h"
#include "lua/host/LuaStorageText.h"

namespace Veltra {

namespace {

std::string storageFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return base + "/veltra/script-storage";
}

// Letters, digits, '-', '_' and '.' stay; every other byte becomes %XX, so no id names another folder.
std::string percentEncoded(const std::string& id) {
    std::string encoded;
    for (const unsigned char c : id) {
        if (std::isalnum(c) || c == '-' || c == '_' || (c == '.' && encoded.size() > 0)) {
            encoded += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

// Leaves veltra.storage on the stack, or returns false with nothing pushed.
bool pushStorageModule(lua_State* state) {
    lua_getglobal(state, "veltra");
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    lua_getfield(state, -1, "storage");
    lua_remove(state, -2);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    return true;
}

}  // namespace

std::string appStorageFile(const std::string& scriptId) { return storageFolder() + "/" + percentEncoded(scriptId); }

void restoreAppStorage(lua_State* state, const std::string& scriptId) {
    if (scriptId.empty() || !pushStorageModule(state)) return;
    std::string text;
    const std::string path = appStorageFile(scriptId);
    std::error_code failure;
    if (std::filesystem::is_regular_file(path, failure) && !readWholeFile(FileName(path), text))
        logError("cannot read the script storage \"%s\"", path.c_str());
    if (!pushStorageTable(state, text)) logError("the script storage \"%s\" is damaged", path.c_str());
    lua_setfield(state, -2, "app");
    lua_pop(state, 1);
}

void saveAppStorage(lua_State* state, const std::string& scriptId) {
    if (scriptId.empty() || !pushStorageModule(state)) return;
    lua_getfield(state, -1, "app");
    const std::string text = storageText(state, -1);
    lua_pop(state, 2);
    std::error_code failure;
    std::filesystem::create_directories(storageFolder(), failure);
    ReplacingFile file(appStorageFile(scriptId));
    if (!file.ok() || !file.write(text.data(), text.size()) || !file.commit())
        logError("cannot write the script storage of \"%s\"", scriptId.c_str());
}

}  // namespace Veltra
