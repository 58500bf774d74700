// What the built-in commands do, by command id. The command classes of the command table run the body installed
// for their id; the libraries that implement a command (the window's, mostly) install its body, so that the
// table itself stays headless and every program still has every command descriptor.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "app/Module.h"

namespace Veltra {

class CommandBodyTable {
public:
    // The body's result is the command's: whether it ran.
    using Body = std::function<bool(CommandParameters&)>;

    // Created on first use; message thread only.
    static CommandBodyTable& instance();

    // Installs the body of the id in place of the one installed before, which it returns (empty when none).
    Body install(int32_t commandId, Body body);
    // The id has no body any more.
    void remove(int32_t commandId);
    // The body installed for the id; null when there is none.
    const Body* find(int32_t commandId) const;

private:
    std::unordered_map<int32_t, Body> bodies_;
};

}  // namespace Veltra
