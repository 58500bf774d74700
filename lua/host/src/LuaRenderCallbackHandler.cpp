// The render handler of a script: its idle state and the stop that ends a tracked render.
#include "lua/host/LuaRenderCallbackHandler.h"

#include "veltra/ApiRenderEngine.h"

namespace Veltra {

LuaRenderCallbackHandler::LuaRenderCallbackHandler(LuaEnvironment& environment) : environment_(environment) {}

LuaRenderCallbackHandler::~LuaRenderCallbackHandler() { stop(false, "script ended"); }

void LuaRenderCallbackHandler::stop(bool failed, const std::string& reason) {
    if (trackedChangeLevel_ == 0) return;
    failed_ = failed;
    stopReason_ = reason;
    ApiRenderEngine::setOnNewImageCallback(nullptr, nullptr);
    ApiRenderEngine::setOnNewStatisticsCallback(nullptr, nullptr);
    ApiRenderEngine::setOnRenderFailureCallback(nullptr, nullptr);
    trackedChangeLevel_ = 0;
    ApiRenderEngine::pauseRendering();
}

}  // namespace Veltra
