// The process-wide table of the built-in commands' bodies.
#include "app/CommandBodyTable.h"

#include <utility>

namespace Veltra {

// Maps command ids to the bodies that carry them out, in one table that is created at its first
// use.
CommandBodyTable& CommandBodyTable::instance() {
    static CommandBodyTable table;
    return table;
}

CommandBodyTable::Body CommandBodyTable::install(int32_t commandId, Body body) {
    Body& slot = bodies_[commandId];
    Body previous = std::move(slot);
    slot = std::move(body);
    // Installing an empty body removes the entry, so find() does not return a body that cannot be
    // called.
    if (!slot) bodies_.erase(commandId);
    return previous;
}

void CommandBodyTable::remove(int32_t commandId) { bodies_.erase(commandId); }

const CommandBodyTable::Body* CommandBodyTable::find(int32_t commandId) const {
    const auto it = bodies_.find(commandId);
    return it == bodies_.end() ? nullptr : &it->second;
}

}  // namespace Veltra
