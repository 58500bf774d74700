// The render handler of a script: its idle state and the stop that ends a tracked render.
#include "lua/host/LuaRenderCallbackHandler.h"

namespace Veltra {

LuaRenderCallbackHandler::LuaRenderCallbackHandler(LuaEnvironment& environment) : environment_(environment) {}

LuaRenderCallbackHandler::~LuaRenderCallbackHandler() { stop(false, "script ended"); }

void LuaRenderCallbackHandler::stop(bool failed, const std::string& reason) {
    if (trackedChangeLevel_ == 0) return;
    // Only a render started by the handler is tracked; the render itself (its engine callbacks and the pause
    // that ends it) comes with the script renders.
    failed_ = failed;
    stopReason_ = reason;
    trackedChangeLevel_ = 0;
}

}  // namespace Veltra
