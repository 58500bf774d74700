// The listener of scripts started from the command line (--script, the benchmark): what a script prints goes
// to the log under "LUA", as with every listener, and is echoed on standard output, so a user sees it whatever
// the log's verbosity says. With a window, the status messages go on to the window's own listener.
#pragma once

#include <cstdio>
#include <string>

#include "app/ScriptManager.h"

namespace Veltra {

class ConsoleScriptListener final : public LuaScriptListener {
public:
    // Prints to stream (standard output by default), flushed after every line; status messages go to
    // statusListener when there is one.
    explicit ConsoleScriptListener(LuaScriptListener* statusListener = nullptr, std::FILE* stream = stdout)
        : statusListener_(statusListener), stream_(stream) {}

    void print(const std::string& text) override;
    void updateStatus(const std::string& message, bool showProgress, float progress) override;
    LuaScriptListener* statusListener() const { return statusListener_; }

private:
    LuaScriptListener* statusListener_;
    std::FILE* stream_;
};

}  // namespace Veltra
