// The module veltra.file: file-system access and path arithmetic for scripts. Functions that touch the file
// system take absolute paths (checkFile); the path arithmetic takes any path text and answers with the text
// of the resulting FileName. Deleting and moving files is refused to scene scripts.
#include <zlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

#include "LuaGraphRestrictions.h"
#include "foundation/FileName.h"
#include "foundation/FileNameTemplate.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaSystemRecords.h"
#include "lua/modules/LuaMarshalling.h"
#include "lua/modules/LuaUtilityModules.h"

namespace Veltra {

namespace filemodule {
namespace {

// Exposes JUCE file operations and FileName text handling to Lua as native functions listed in one
// static table. Each function reads its arguments from the Lua stack, does its work, pushes its
// results and returns how many it pushed. Unusable arguments raise a Lua error, while an operation
// the system refuses, such as a failed copy, comes back as false. No state is kept between calls,
// so the functions can be called in any order.
constexpr size_t kChecksumBlockSize = size_t(1) << 20;

// A path text argument (numbers are accepted) parsed as a file name; text that is not UTF-8 is refused.
FileName checkPathText(lua_State* state, int index) {
    // A number argument is turned into its text, so 12 is read as "12". The length is kept so that
    // bytes after an embedded zero are part of the UTF-8 check.
    size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    const std::string bytes(text, length);
    if (!isFileNameText(bytes))
        luaL_error(state, "bad argument #%d: the path \"%s\" is not valid UTF-8", index, escapedFileNameText(bytes).c_str());
    return FileName(bytes);
}

void pushPath(lua_State* state, const juce::File& file) { pushJuceString(state, file.getFullPathName()); }

// Returns the result count, so that callers can push and return in one statement.
int pushBoolean(lua_State* state, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

// Pushes two results, the success flag and the message. On success the script gets true and an
// empty text, so the second value needs no nil check.
int pushResult(lua_State* state, const juce::Result& result) {
    lua_pushboolean(state, result.wasOk() ? 1 : 0);
    pushJuceString(state, result.getErrorMessage());
    return 2;
}

// ---- queries

int getSpecialDirectories(lua_State* state) {
    pushProperties(state, LuaSpecialDirectories::current());
    return 1;
}

int isAbsolute(lua_State* state) { return pushBoolean(state, checkPathText(state, 1).isAbsolute()); }

// True for a folder as well as for a file; isDirectory tells the two apart.
int exists(lua_State* state) { return pushBoolean(state, checkFile(state, 1).exists()); }

int isDirectory(lua_State* state) { return pushBoolean(state, checkFile(state, 1).isDirectory()); }

int getFileSize(lua_State* state) {
    const juce::File file = checkFile(state, 1);
    // existsAsFile is false for folders too, so asking for the size of a folder raises this same
    // error.
    if (!file.existsAsFile()) luaL_error(state, "path to non-existing file.");
    // A Lua number is a double, which holds sizes exactly up to 2^53 bytes.
    lua_pushnumber(state, static_cast<lua_Number>(file.getSize()));
    return 1;
}

// A path that does not exist yet is judged by its parent folder.
int hasWriteAccess(lua_State* state) { return pushBoolean(state, checkFile(state, 1).hasWriteAccess()); }

int isHidden(lua_State* state) { return pushBoolean(state, checkFile(state, 1).isHidden()); }

int getLinkTarget(lua_State* state) {
    // A path that is not a link yields itself.
    pushPath(state, checkFile(state, 1).getLinkedTarget());
    return 1;
}

// ---- changes

int createFile(lua_State* state) { return pushResult(state, checkFile(state, 1).create()); }

// Missing parent folders are created too, and a folder that already exists counts as success.
int createDirectory(lua_State* state) { return pushResult(state, checkFile(state, 1).createDirectory()); }

int remove(lua_State* state) {
    // The refusal comes first, so a scene script gets it whatever arguments it passed.
    refuseInGraphScripts(state);
    // A folder goes with all its contents, and a path that does not exist counts as deleted.
    return pushBoolean(state, checkFile(state, 1).deleteRecursively());
}

int move(lua_State* state) {
    refuseInGraphScripts(state);
    // Both paths are checked before anything moves, the source first, so a bad target raises an
    // error with the source still in place.
    const juce::File source = checkFile(state, 1);
    return pushBoolean(state, source.moveFileTo(checkFile(state, 2)));
}

int copy(lua_State* state) {
    const juce::File source = checkFile(state, 1);
    // An existing target file is replaced.
    return pushBoolean(state, source.copyFileTo(checkFile(state, 2)));
}

int copyDirectory(lua_State* state) {
    const juce::File source = checkFile(state, 1);
    // Files are copied one after another and the first failure ends the work, so false can leave a
    // partly filled target behind.
    return pushBoolean(state, source.copyDirectoryTo(checkFile(state, 2)));
}

// (path, files, dirs, noHidden, recursive[, pattern])
int listDirectory(lua_State* state) {
    const juce::File folder = checkFile(state, 1);
    // The flags must be real booleans: a missing one raises an error instead of counting as false,
    // and 0, which Lua treats as true, is refused.
    for (int argument = 2; argument <= 5; ++argument) luaL_checktype(state, argument, LUA_TBOOLEAN);
    const bool files = lua_toboolean(state, 2) != 0;
    const bool dirs = lua_toboolean(state, 3) != 0;
    const bool noHidden = lua_toboolean(state, 4) != 0;
    const bool recursive = lua_toboolean(state, 5) != 0;
    juce::String pattern = "*";
    // Counting the arguments means that an explicit nil in sixth place is an error; only leaving
    // the pattern out selects "*".
    if (lua_gettop(state) >= 6) pattern = juce::String::fromUTF8(luaL_checkstring(state, 6));
    if (!files && !dirs) luaL_error(state, "either dirs or files must be true");
    int flags = 0;
    if (dirs) flags |= juce::File::findDirectories;
    if (files) flags |= juce::File::findFiles;
    if (noHidden) flags |= juce::File::ignoreHiddenFiles;
    // Links that lead back into the walk are not followed again, so a recursive listing always ends.
    const juce::Array<juce::File> found =
        folder.findChildFiles(flags, recursive, pattern, juce::File::FollowSymlinks::noCycles);
    // Sized in advance for all results; when nothing matches, the script gets an empty table, not
    // nil.
    lua_createtable(state, found.size(), 0);
    for (int i = 0; i < found.size(); ++i) {
        pushPath(state, found.getReference(i));
        // Shifts from JUCE's index 0 to Lua's index 1. The call also pops the path, which leaves
        // the table on top for the next round.
        lua_rawseti(state, -2, i + 1);
    }
    return 1;
}

// ---- path arithmetic

int getFileName(lua_State* state) {
    pushStdString(state, checkPathText(state, 1).getFileString());
    return 1;
}

int getFileNameWithoutExtension(lua_State* state) {
    std::string name = checkPathText(state, 1).getFileString();
    // Only the last dot counts: "a.tar.gz" becomes "a.tar", and ".profile" becomes an empty text
    // because its only dot is the first character.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    pushStdString(state, name);
    return 1;
}

int getFileExtension(lua_State* state) {
    pushStdString(state, checkPathText(state, 1).getSuffix(true));
    return 1;
}

int getParentDirectory(lua_State* state) {
    pushStdString(state, checkPathText(state, 1).getParent().getFullString());
    return 1;
}

int join(lua_State* state) {
    const int count = lua_gettop(state);
    FileName joined;
    // Arguments are checked one by one as they are appended. With no arguments the result is the
    // text of an empty FileName.
    for (int argument = 1; argument <= count; ++argument) joined.concat(checkPathText(state, argument));
    pushStdString(state, joined.getFullString());
    return 1;
}

// (template, resolver): the placeholders "%x" replaced by the resolver's values, keyed by their first letter.
int resolveTemplate(lua_State* state) {
    size_t length = 0;
    const char* pattern = luaL_checklstring(state, 1, &length);
    if (!lua_istable(state, 2)) luaL_error(state, "expecting a table with resolution strings");
    std::map<char, std::string> values;
    // The nil key starts the traversal.
    lua_pushnil(state);
    while (lua_next(state, 2) != 0) {
        // Converting the key in place would confuse lua_next: read a copy.
        lua_pushvalue(state, -2);
        // The key copy is now on top with the value below it. lua_isstring also accepts numbers,
        // so the key 1 stands for the placeholder letter '1'.
        if (!lua_isstring(state, -1) || !lua_isstring(state, -2))
            luaL_argerror(state, 2, "expecting strings as keys and values");
        size_t keyLength = 0;
        const char* key = lua_tolstring(state, -1, &keyLength);
        size_t valueLength = 0;
        const char* value = lua_tolstring(state, -2, &valueLength);
        // An empty key has no first letter and is skipped. Keys that share one overwrite each
        // other: of "name" and "number", the one lua_next visits last stays.
        if (keyLength > 0) values[key[0]] = std::string(value, valueLength);
        // Removes the key copy and the value but leaves the original key, which lua_next needs to
        // go on.
        lua_pop(state, 2);
    }
    const FileNameTemplate resolved(std::string(pattern, length), std::move(values));
    pushStdString(state, resolved.expand());
    return 1;
}

// The CRC-32 of the file, read in blocks so that any size fits.
int checksum(lua_State* state) {
    const juce::File file = checkFile(state, 1);
    const std::string path = file.getFullPathName().toStdString();
    if (!file.exists()) luaL_error(state, "\"%s\" doesn't exist.", path.c_str());
    // A folder opens as a stream on this system but reads nothing.
    std::unique_ptr<juce::FileInputStream> stream = file.isDirectory() ? nullptr : file.createInputStream();
    // Covers folders as well as files that could not be opened.
    if (stream == nullptr) luaL_error(state, "failed to read \"%s\"", path.c_str());
    // One buffer of 1,048,576 bytes serves all reads, and its size fits both the int of read and
    // the uInt of crc32.
    std::vector<unsigned char> block(kChecksumBlockSize);
    // This call yields zlib's start value, 0, which is also the result for an empty file.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        const int read = stream->read(block.data(), static_cast<int>(block.size()));
        // The end of the file and a read error both end the loop here; the stream's status tells
        // them apart afterwards.
        if (read <= 0) break;
        crc = crc32(crc, block.data(), static_cast<uInt>(read));
    }
    const bool failed = stream->getStatus().failed();
    // The file is closed before a possible error, because luaL_error leaves the function without
    // coming back.
    stream.reset();
    block = {};
    if (failed) luaL_error(state, "failed to read \"%s\"", path.c_str());
    // uLong can be wider than 32 bits. As uint32_t the value lies between 0 and 4294967295, which
    // a Lua number holds exactly.
    lua_pushnumber(state, static_cast<lua_Number>(static_cast<uint32_t>(crc)));
    return 1;
}

const LuaModuleFunction kFunctions[] = {
    {"getSpecialDirectories", &getSpecialDirectories},
    {"isAbsolute", &isAbsolute},
    {"exists", &exists},
    {"isDirectory", &isDirectory},
    {"getFileSize", &getFileSize},
    {"hasWriteAccess", &hasWriteAccess},
    {"isHidden", &isHidden},
    {"getLinkTarget", &getLinkTarget},
    {"createFile", &createFile},
    {"createDirectory", &createDirectory},
    {"remove", &remove},
    {"move", &move},
    {"copy", &copy},
    {"copyDirectory", &copyDirectory},
    {"listDirectory", &listDirectory},
    {"getFileName", &getFileName},
    {"getFileNameWithoutExtension", &getFileNameWithoutExtension},
    {"getFileExtension", &getFileExtension},
    {"getParentDirectory", &getParentDirectory},
    {"join", &join},
    {"resolveTemplate", &resolveTemplate},
    {"checksum", &checksum},
};

}  // namespace
}  // namespace filemodule

// The span refers to a static array, so it stays valid for the whole run.
std::span<const LuaModuleFunction> fileModuleFunctions() { return filemodule::kFunctions; }

}  // namespace Veltra
