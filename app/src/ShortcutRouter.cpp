// The shortcut tables, the routing of a key press over candidate handlers, and the mapping tree.
#include "app/ShortcutRouter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "TextCase.h"
#include "foundation/Log.h"

namespace Veltra {

namespace {

using boost::property_tree::ptree;

using apptext::trimmed;

// Connects key presses with command ids and hands a press to the first candidate handler that
// accepts one of its commands. mappings_ holds the keys of a command, while commandTable_ and
// keyTable_ refer to it by position, so its elements must keep their places. buildMappings() fills
// these tables and has to run before setMapping(), which changes known commands and keeps the key
// table in step. The tree functions turn mappings into a property tree and back; reading fills the
// caller's map and leaves the router as it is.
bool parseCommandId(const std::string& text, int32_t& id) {
    const std::string value = trimmed(text);
    if (value.empty()) return false;
    // strtol reports overflow through errno and does not clear it on success, so it is reset
    // first.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(value.c_str(), &end, 10);
    // The whole text must be the number: "12a" stops at "a" and is refused. The range check
    // matters where long is wider than 32 bits.
    if (errno != 0 || end == nullptr || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    id = static_cast<int32_t>(parsed);
    return true;
}

}  // namespace

void ShortcutRouter::buildMappings(const std::vector<CommandShortcut>& commands) {
    std::vector<CommandShortcut> ordered = commands;
    // Sorting puts lower command ids first in the list of a shared key, which is the order in
    // which route() tries them.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CommandShortcut& a, const CommandShortcut& b) { return a.commandId < b.commandId; });
    for (const CommandShortcut& command : ordered) {
        commands_[command.commandId] = command.defaultKey;
        // A command without a valid default key is remembered in commands_ but gets no mapping:
        // getShortcutKeys() returns an empty list for it and setMapping() refuses it.
        if (!command.defaultKey.isValid()) continue;
        const auto index = static_cast<uint32_t>(mappings_.size());
        keyTable_[command.defaultKey].push_back(index);
        commandTable_[command.commandId] = index;
        mappings_.push_back({command.commandId, {command.defaultKey}});
    }
}

std::vector<KeyPress> ShortcutRouter::getShortcutKeys(int32_t commandId) const {
    const auto it = commandTable_.find(commandId);
    return it != commandTable_.end() ? mappings_[it->second].keys : std::vector<KeyPress>();
}

bool ShortcutRouter::setMapping(const ShortcutMapping& mapping) {
    const auto it = commandTable_.find(mapping.commandId);
    if (it == commandTable_.end()) return false;
    const uint32_t index = it->second;
    // The old keys must leave the key table before mappings_[index] is overwritten, since they are
    // read from there. A list that becomes empty stays in the table, and route() then finds
    // nothing to try.
    for (const KeyPress& key : mappings_[index].keys) {
        std::vector<uint32_t>& list = keyTable_[key];
        if (auto found = std::find(list.begin(), list.end(), index); found != list.end()) list.erase(found);
    }
    // The command joins the end of each key's list, so it is tried after commands already bound to
    // that key.
    for (const KeyPress& key : mapping.keys) keyTable_[key].push_back(index);
    mappings_[index] = mapping;
    return true;
}

bool ShortcutRouter::route(const KeyPress& key, const std::vector<ShortcutHandler*>& candidates) const {
    const auto entry = keyTable_.find(key);
    if (entry == keyTable_.end()) return false;
    // Handler order counts before command order: the first handler that accepts any command of the
    // key gets it, even if a later handler could take a command listed earlier.
    for (ShortcutHandler* handler : candidates) {
        if (handler == nullptr) continue;
        for (uint32_t index : entry->second) {
            const int32_t command = mappings_[index].commandId;
            if (handler->canHandleCommand(command)) {
                handler->handleCommand(command);
                return true;
            }
        }
    }
    return false;
}

void ShortcutRouter::addHandler(ShortcutHandler* handler) {
    // A handler is listed once, at the place of its first registration.
    if (handler == nullptr || std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end()) return;
    handlers_.push_back(handler);
}

void ShortcutRouter::removeHandler(ShortcutHandler* handler) {
    handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

ptree ShortcutRouter::writeMapping(const ShortcutMapping& mapping, const KeyPress& defaultKey) {
    ptree tree;
    tree.put("commandId", std::to_string(mapping.commandId));
    ptree& keys = tree.put_child("shortcutKeys", ptree());
    for (const KeyPress& key : mapping.keys) {
        // Uses add, because put would overwrite the previous key of the same name.
        ptree& written = keys.add("shortcutKey", key.textDescription());
        if (key == defaultKey) written.put("<xmlattr>.default", "true");
    }
    return tree;
}

ptree ShortcutRouter::writeMappings() const {
    ptree tree;
    ptree& list = tree.put_child("mappings", ptree());
    for (const auto& [command, defaultKey] : commands_) {
        // A mapping is written with its current keys, even if it has none. A command with neither
        // a mapping nor a valid default key is left out.
        if (const auto it = commandTable_.find(command); it != commandTable_.end())
            list.add_child("mapping", writeMapping(mappings_[it->second], defaultKey));
        else if (defaultKey.isValid())
            list.add_child("mapping", writeMapping({command, {}}, defaultKey));
    }
    return tree;
}

// Stops at the first bad mapping. Mappings are stored one by one, so after a false result the map
// still holds those read before it. A command id that occurs twice keeps the later mapping.
bool ShortcutRouter::readMappings(const ptree& tree, std::map<int32_t, ShortcutMapping>& mappings) {
    const auto list = tree.get_child_optional("mappings");
    if (!list) {
        logErrorFmt("key '%s' not found", "mappings");
        return false;
    }
    for (const auto& [name, child] : *list) {
        // Attributes and comments of an XML element show up as children with these names and are
        // no mappings.
        if (name == "<xmlattr>" || name == "<xmlcomment>") continue;
        ShortcutMapping mapping;
        bool ok = true;
        const auto id = child.get_optional<std::string>("commandId");
        if (!id || !parseCommandId(*id, mapping.commandId)) {
            logErrorFmt("key '%s' is missing", "commandId");
            ok = false;
        }
        const auto keys = ok ? child.get_child_optional("shortcutKeys") : boost::none;
        if (ok && !keys) {
            logErrorFmt("key '%s' is missing", "shortcutKeys");
            ok = false;
        }
        if (ok) {
            // An empty list is valid and gives a command without keys, so a command whose keys
            // were all taken away stays that way after writing and reading.
            for (const auto& [keyName, keyNode] : *keys) {
                if (keyName == "<xmlattr>" || keyName == "<xmlcomment>") continue;
                const KeyPress key = KeyPress::createFromDescription(keyNode.get_value<std::string>());
                if (!key.isValid()) {
                    logErrorFmt("invalid keypress for command %d", mapping.commandId);
                    ok = false;
                    break;
                }
                // A key marked default (attribute "default") is stored as parsed, like any other.
                mapping.keys.push_back(key);
            }
        }
        if (!ok) {
            logErrorFmt("failed to deserialize mapping");
            return false;
        }
        mappings[mapping.commandId] = mapping;
    }
    return true;
}

}  // namespace Veltra
