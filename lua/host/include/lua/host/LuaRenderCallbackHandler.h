// The object that runs one script's render, owned by the script's environment: it points the render engine
// at a render target node, restarts rendering and keeps the script's call waiting while the message loop
// runs, turns the engine's new-image, new-statistics and failure notifications into the script's callbacks,
// and ends the render at its sample or time limit, on the script's request, on failure, on a project reset,
// on abort or when it is destroyed. Every end goes through stop, which records whether it failed and why.
// Message thread only.
#pragma once

#include <cstdint>
#include <string>

#include "lua/host/LuaRenderRecords.h"

namespace Veltra {

class LuaEnvironment;

class LuaRenderCallbackHandler {
public:
    // Idle: nothing tracked, not failed, no reason.
    explicit LuaRenderCallbackHandler(LuaEnvironment& environment);
    // Stops a tracked render ("destroying callback handler") and leaves no engine callback registered.
    virtual ~LuaRenderCallbackHandler();
    LuaRenderCallbackHandler(const LuaRenderCallbackHandler&) = delete;
    LuaRenderCallbackHandler& operator=(const LuaRenderCallbackHandler&) = delete;

    // Runs one render to its end: the last accepted result goes into result and the stop reason into
    // reason; false when the render was refused or ended in failure.
    bool render(const LuaRenderProperties& properties, LuaRenderResult& result, std::string& reason);
    // The three steps of render, for callers that drive the wait themselves: begin starts tracking (false with
    // the refusal), waitForStop runs the message loop in 10 ms slices until a stop, the script is killed or
    // the loop quits, and finish ends tracking, leaves no engine callback registered and hands out the result.
    bool begin(const LuaRenderProperties& properties, std::string& reason);
    void waitForStop();
    bool finish(LuaRenderResult& result, std::string& reason);
    // Ends the tracked render, recording the flag and the reason, unregisters the engine callbacks and pauses
    // the engine. Nothing at all while no render is tracked.
    void stop(bool failed, const std::string& reason);

    // The engine's notifications, registered with the handler as user data.
    static void onNewImage(const ApiArray<ApiRenderImage>& images, void* userData);
    static void onNewStatistics(void* userData);
    static void onRenderFailure(void* userData);
    // Grabs the engine's current result into result(); false (the notification ends there) when there was none.
    bool fetchResult();

    bool isTracking() const { return tracking_; }
    uint64_t trackedChangeLevel() const { return trackedChangeLevel_; }
    bool failed() const { return failed_; }
    const std::string& stopReason() const { return stopReason_; }
    const LuaRenderProperties& startProperties() const { return startProperties_; }
    const LuaRenderResult& result() const { return result_; }
    LuaEnvironment& environment() const { return environment_; }

    static constexpr const char* kChangeLevelMessage =
        "Received result with higher change level than our current render change level. This should never happen "
        "unless someone else fiddled around with the render target.";
    static constexpr const char* kEmptyResultReason =
        "Current render image is empty. It shouldn't be. -> Stopping Lua render loop.";

private:
    void handleNewImage();
    void handleNewStatistics();
    void registerCallbacks();
    void unregisterCallbacks();
    // Follows the engine to its current change level while a render is tracked.
    void followChangeLevel();

    LuaEnvironment& environment_;
    // Tracking is its own flag, so that every 64-bit level (one whose low 32 bits are 0 too) is tracked.
    bool tracking_ = false;
    uint64_t trackedChangeLevel_ = 0;
    bool callbacksRegistered_ = false;
    LuaRenderProperties startProperties_;
    LuaRenderResult result_;
    bool failed_ = false;
    std::string stopReason_;
};

}  // namespace Veltra
