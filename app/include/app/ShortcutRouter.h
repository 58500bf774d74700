// The shortcut router: the table from key presses to command ids, built from the commands' default keys, the
// routing of a pressed key to the first candidate handler that accepts one of its commands, and the
// reading and writing of the table as a property tree. The toolkit's key listening comes with the user
// interface; here a key is routed over a candidate list the caller gives.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "app/KeyPress.h"

namespace Veltra {

class ShortcutHandler {
public:
    virtual bool canHandleCommand(int32_t commandId) = 0;
    virtual void handleCommand(int32_t commandId) = 0;

protected:
    ~ShortcutHandler() = default;
};

struct ShortcutMapping {
    int32_t commandId = 0;
    std::vector<KeyPress> keys;
};

// A command with its default key press (key code 0: none).
struct CommandShortcut {
    int32_t commandId = 0;
    KeyPress defaultKey;
};

class ShortcutRouter {
public:
    // The name a shortcut file would have.
    static constexpr const char* kShortcutFileName = "veltra-shortcuts";

    virtual ~ShortcutRouter() = default;

    // Appends a mapping for every command with a default key press, in ascending command id order.
    void buildMappings(const std::vector<CommandShortcut>& commands);
    std::vector<KeyPress> getShortcutKeys(int32_t commandId) const;
    std::vector<ShortcutMapping> getMappings() const { return mappings_; }
    // Replaces the keys of a mapped command; false (nothing changes) for a command without a mapping.
    bool setMapping(const ShortcutMapping& mapping);

    // Offers the key's commands to each candidate in turn (a null candidate is passed over); true when one
    // was executed.
    bool route(const KeyPress& key, const std::vector<ShortcutHandler*>& candidates) const;

    // The handlers registered for key routing (the main window, the panes, the undocked pane windows), in
    // registration order; a handler is registered once and must unregister before it goes. The desktop's
    // router also listens to the keys of each handler's component.
    virtual void addHandler(ShortcutHandler* handler);
    virtual void removeHandler(ShortcutHandler* handler);
    const std::vector<ShortcutHandler*>& handlers() const { return handlers_; }

    boost::property_tree::ptree writeMappings() const;
    static boost::property_tree::ptree writeMapping(const ShortcutMapping& mapping, const KeyPress& defaultKey);
    // Reads a tree that writeMappings wrote into the map; false at the first mapping that fails (those read
    // before it stay).
    static bool readMappings(const boost::property_tree::ptree& tree, std::map<int32_t, ShortcutMapping>& mappings);

private:
    std::vector<ShortcutMapping> mappings_;
    std::unordered_map<KeyPress, std::vector<uint32_t>, KeyPressHash> keyTable_;
    std::unordered_map<int32_t, uint32_t> commandTable_;
    std::map<int32_t, KeyPress> commands_;  // every command seen, with its default key
    std::vector<ShortcutHandler*> handlers_;
};

}  // namespace Veltra
