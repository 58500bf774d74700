// The script render: start, the wait in slices of the message loop, the engine's notifications and the stop.
#include "lua/host/LuaRenderCallbackHandler.h"

#include <juce_events/juce_events.h>

#include "foundation/Log.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaRenderEngine.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiNode.h"

namespace Veltra {

namespace {

// Turns the engine's callbacks into one blocking render call. begin() registers the callbacks and
// restarts the engine on the target node, waitForStop() runs the message loop while images and
// statistics arrive, and finish() hands out the last result with the stop reason. They share
// tracking_: the handlers ignore notifications while it is false, and stop() clears it to end the
// wait. trackedChangeLevel_ tells notifications about the current scene state from those about
// another one.
constexpr int kWaitSliceMs = 10;

LuaRenderCallbackHandler& handlerOf(void* userData) { return *static_cast<LuaRenderCallbackHandler*>(userData); }

}  // namespace

LuaRenderCallbackHandler::LuaRenderCallbackHandler(LuaEnvironment& environment) : environment_(environment) {}

LuaRenderCallbackHandler::~LuaRenderCallbackHandler() {
    // The engine holds this object as user data, so the callbacks must be gone before it dies.
    // stop() returns early when nothing is tracked, hence the separate call after it, which does
    // nothing if stop() has already unregistered.
    stop(false, "destroying callback handler");
    unregisterCallbacks();
}

bool LuaRenderCallbackHandler::render(const LuaRenderProperties& properties, LuaRenderResult& result,
                                      std::string& reason) {
    if (!begin(properties, reason)) return false;
    waitForStop();
    return finish(result, reason);
}

bool LuaRenderCallbackHandler::begin(const LuaRenderProperties& properties, std::string& reason) {
    // tracking_ is still true while a script callback runs, so a second start on this handler from
    // inside one is refused here.
    if (tracking_) {
        reason = "Can't start a new render before finishing the previous render";
        return false;
    }
    if (&properties != &startProperties_) startProperties_ = properties;
    ApiNode* node = startProperties_.renderTargetNode();
    if (node == nullptr) {
        logError("Render target node is NULL");
        return false;
    }
    // A render that ends without a stop (the application quits) reports no failure of an earlier render.
    failed_ = false;
    stopReason_.clear();
    trackedChangeLevel_ = 0;
    result_ = LuaRenderResult();

    LuaRenderEngine& engine = luaRenderEngine();
    registerCallbacks();
    if (!engine.setRenderTargetNode(node)) {
        const char* name = static_cast<ApiItem*>(node)->name();
        logError("Failed to set render target node %s (%p)", name != nullptr ? name : "", static_cast<void*>(node));
    }
    engine.restartRendering();
    trackedChangeLevel_ = engine.getCurrentChangeLevel();
    // Set only once the level is known: a notification that comes earlier is ignored, and the
    // stop() below would do nothing while this is false.
    tracking_ = true;
    // Without a device nothing would ever arrive.
    if (engine.getDeviceCount() == 0) stop(true, "render engine failure");
    // True even after the stop above: the wait then ends at once and finish() reports the failure
    // with its reason.
    return true;
}

void LuaRenderCallbackHandler::waitForStop() {
    juce::MessageManager* messages = juce::MessageManager::getInstance();
    // Ends on a stop, on a killed environment, or when the dispatch loop returns false because the
    // application quits. The short slice lets a kill be noticed without a message having to
    // arrive.
    while (tracking_ && !environment_.isKilled() && messages->runDispatchLoopUntil(kWaitSliceMs)) {
    }
}

bool LuaRenderCallbackHandler::finish(LuaRenderResult& result, std::string& reason) {
    tracking_ = false;
    trackedChangeLevel_ = 0;
    unregisterCallbacks();
    if (&result != &result_) result = result_;
    reason = stopReason_;
    return !failed_;
}

// The first stop wins: later ones return at the test, so its reason is kept. The callbacks go
// before the engine is paused, so nothing the pause sets off reaches this handler.
void LuaRenderCallbackHandler::stop(bool failed, const std::string& reason) {
    if (!tracking_) return;
    failed_ = failed;
    stopReason_ = reason;
    unregisterCallbacks();
    tracking_ = false;
    trackedChangeLevel_ = 0;
    luaRenderEngine().pauseRendering();
}

void LuaRenderCallbackHandler::onNewImage(const ApiArray<ApiRenderImage>& /*images*/, void* userData) {
    handlerOf(userData).handleNewImage();
}

void LuaRenderCallbackHandler::onNewStatistics(void* userData) { handlerOf(userData).handleNewStatistics(); }

void LuaRenderCallbackHandler::onRenderFailure(void* userData) {
    handlerOf(userData).stop(true, "render engine failure");
}

bool LuaRenderCallbackHandler::fetchResult() {
    LuaRenderEngine& engine = luaRenderEngine();
    ApiArray<ApiRenderImage> images;
    if (!engine.grabRenderResult(images)) {
        stop(true, kEmptyResultReason);
        return false;
    }
    if (images.size != 1) logError("multiple result fetching not supported in Lua");
    const bool filled = images.size != 0;
    // Has to come before the next two calls, which give the images and the result back to the
    // engine; the record keeps its own copy of the pixels.
    if (filled) fillRenderResult(result_, images.data[0]);
    engine.freeRenderImages(images);
    engine.releaseRenderResult();
    return filled;
}

void LuaRenderCallbackHandler::handleNewImage() {
    if (!tracking_) return;
    const uint64_t imageLevel = luaRenderEngine().getRenderImageChangeLevel();
    if (imageLevel > trackedChangeLevel_) logError("%s", kChangeLevelMessage);
    // With level 7 tracked, an image of level 6 is dropped silently, one of level 8 is logged and
    // dropped, and one of level 7 goes on.
    if (imageLevel != trackedChangeLevel_) return;
    if (!fetchResult()) return;
    // At either limit the script callback is skipped; the last result reaches the caller through
    // finish().
    if (result_.samples() >= static_cast<float>(result_.maxSamples())) {
        stop(false, "max samples reached");
        return;
    }
    if (result_.renderTime() >= startProperties_.maxRenderTime()) {
        stop(false, "max render time reached");
        return;
    }
    environment_.callRenderCallback(startProperties_.callback().ref, result_);
    followChangeLevel();
}

void LuaRenderCallbackHandler::handleNewStatistics() {
    if (!tracking_) return;
    RenderResultStatistics statistics;
    luaRenderEngine().getRenderStatistics(statistics);
    if (statistics.changeLevel > trackedChangeLevel_) logError("%s", kChangeLevelMessage);
    if (statistics.changeLevel != trackedChangeLevel_) return;
    const LuaRenderResultStatistics record(&statistics);
    environment_.callRenderCallback(startProperties_.statisticsCallback().ref, record);
    followChangeLevel();
}

void LuaRenderCallbackHandler::followChangeLevel() {
    // The script callback may have changed the scene; without taking over the new level, later
    // images would be dropped as mismatches. If the callback led to a stop, the level stays at the
    // 0 set there.
    if (tracking_) trackedChangeLevel_ = luaRenderEngine().getCurrentChangeLevel();
}

void LuaRenderCallbackHandler::registerCallbacks() {
    LuaRenderEngine& engine = luaRenderEngine();
    engine.setOnNewImageCallback(&LuaRenderCallbackHandler::onNewImage, this);
    engine.setOnNewStatisticsCallback(&LuaRenderCallbackHandler::onNewStatistics, this);
    engine.setOnRenderFailureCallback(&LuaRenderCallbackHandler::onRenderFailure, this);
    callbacksRegistered_ = true;
}

void LuaRenderCallbackHandler::unregisterCallbacks() {
    // Keeps a handler that has nothing registered from clearing callbacks another one may have
    // set.
    if (!callbacksRegistered_) return;
    LuaRenderEngine& engine = luaRenderEngine();
    engine.setOnNewImageCallback(nullptr, nullptr);
    engine.setOnNewStatisticsCallback(nullptr, nullptr);
    engine.setOnRenderFailureCallback(nullptr, nullptr);
    callbacksRegistered_ = false;
}

}  // namespace Veltra
