// The object that runs one script's render, owned by the script's environment. A render is tracked while
// its change level is not 0; every way of ending one goes through stop, which records whether it failed
// and why.
#pragma once

#include <cstdint>
#include <string>

namespace Veltra {

class LuaEnvironment;

class LuaRenderCallbackHandler {
public:
    // Idle: tracked level 0, not failed, no reason.
    explicit LuaRenderCallbackHandler(LuaEnvironment& environment);
    // Stops a render still tracked.
    virtual ~LuaRenderCallbackHandler();
    LuaRenderCallbackHandler(const LuaRenderCallbackHandler&) = delete;
    LuaRenderCallbackHandler& operator=(const LuaRenderCallbackHandler&) = delete;

    // Ends the tracked render, recording the flag and the reason. Nothing at all while no render is tracked.
    void stop(bool failed, const std::string& reason);

    bool isTracking() const { return trackedChangeLevel_ != 0; }
    uint32_t trackedChangeLevel() const { return trackedChangeLevel_; }
    bool failed() const { return failed_; }
    const std::string& stopReason() const { return stopReason_; }
    LuaEnvironment& environment() const { return environment_; }

private:
    LuaEnvironment& environment_;
    uint32_t trackedChangeLevel_ = 0;
    bool failed_ = false;
    std::string stopReason_;
};

}  // namespace Veltra
