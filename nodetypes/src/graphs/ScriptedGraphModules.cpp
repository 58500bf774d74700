// The Lua modules of a scripted graph's script: the module file next to a plain-file script, recorded in
// A_REQUIRED_LUA_FILENAMES, and the listed module files served to a script typed in or read from a package.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "foundation/RefArrays.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "nodetypes/services/FileLoaders.h"
#include "nodetypes/services/GraphScripts.h"

namespace Veltra {

namespace {

// "lib.util" -> lib/util.lua
FileName moduleFilePath(const std::string& moduleName) {
    // Each dot turns into a slash before the extension is added, so a name must come without one:
    // "util.lua" would become util/lua.lua.
    std::string path = moduleName;
    std::replace(path.begin(), path.end(), '.', '/');
    return FileName(path + ".lua");
}

FileName fileNameOf(const Attribute& attribute) { return FileName(std::string(attribute.getString())); }

}  // namespace

// False as well when there is no script file at all, so a typed-in script takes its modules from
// the list.
bool ScriptedGraph::isPlainFileScript() const { return scriptFile_ != nullptr && !scriptFile_->name().isPackaged(); }

FileName ScriptedGraph::moduleFileNextToScript(const std::string& moduleName) const {
    const FileName script = fileNameOf(attributes().attribute(A_FILENAME));
    if (script.isEmpty()) return FileName();
    // The module path starts at the script's directory: lib.util for /work/graph.lua is looked up
    // as /work/lib/util.lua.
    const FileName candidate(script.getParent(), moduleFilePath(moduleName));
    return candidate.existsAsFile() ? candidate : FileName();
}

FileName ScriptedGraph::moduleFileFromList(const std::string& moduleName) const {
    const std::string wanted = moduleFilePath(moduleName).getFileString();
    const RefPtr<ConstRefArray<char const*>> files = attributes().attribute(A_REQUIRED_LUA_FILENAMES).getStringArray();
    if (files == nullptr) return FileName();
    for (const char* entry : *files) {
        const FileName file(std::string(entry != nullptr ? entry : ""));
        // Both sides are compared by getFileString, not by the full text that
        // addRequiredModuleFile stores, and the first match wins.
        if (!file.isEmpty() && file.getFileString() == wanted) return file;
    }
    return FileName();
}

void ScriptedGraph::addRequiredModuleFile(const FileName& file) {
    Attribute& attribute = attributes().attribute(A_REQUIRED_LUA_FILENAMES);
    const std::string text = file.getFullString();
    std::vector<std::string> entries;
    if (const RefPtr<ConstRefArray<char const*>> files = attribute.getStringArray()) {
        for (const char* entry : *files) {
            // A file already listed leaves the attribute untouched, so asking for the same module
            // again does not mark the attributes dirty.
            if (entry != nullptr && text == entry) return;
            entries.emplace_back(entry != nullptr ? entry : "");
        }
    }
    entries.push_back(text);
    // The stored array is constant, so a new one takes its place, with its own copies of the
    // strings, as entries ends with this method.
    attribute.setStringArray(RefPtr<ConstRefArray<char const*>>(
        new ConstRefArray<char const*>(adoptStrings, copyStdStringArray(entries.data(), entries.size()),
                                       entries.size())));
    attribute.setChanged(true);
    attributes().markDirty(true);
}

bool ScriptedGraph::loadModule(const std::string& moduleName, GraphScript& script) {
    if (isPlainFileScript()) {
        const FileName file = moduleFileNextToScript(moduleName);
        if (!file.isEmpty()) addRequiredModuleFile(file);
        // Nothing was put into script here; a module file that was found has only been recorded.
        // True is returned only after loadModuleChunk.
        return false;
    }
    const FileName file = moduleFileFromList(moduleName);
    if (file.isEmpty()) return false;
    const PackagedFileName name(file, fileNameOf(attributes().attribute(A_REQUIRED_LUA_FILES_PACKAGE)));
    const FileDataRef<TextFile> text = loadTextFile(name, true);
    if (text == nullptr || text->settings() == nullptr) return false;
    const char* source = text->settings()->attribute(A_TEXT).getString();
    // A module file without text still counts as found and is loaded as an empty chunk.
    script.loadModuleChunk(moduleName, source != nullptr ? source : "");
    return true;
}

}  // namespace Veltra
