// The environment's render requests: starting the script's render with its refusals, the render callbacks
// into Lua, the stops, and the render pass the engine tonemaps for the script.
#include "foundation/Log.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaRenderCallbackHandler.h"
#include "lua/host/LuaRenderEngine.h"
#include "lua/host/LuaRenderRecords.h"
#include "veltra/ApiInfo.h"
#include "veltra/ApiNode.h"

namespace Veltra {

namespace {

// Shared by all environments of the process. Until it is set, callRenderCallback returns without
// calling into Lua.
LuaEnvironment::RecordPusher recordPusher = nullptr;

}  // namespace

void LuaEnvironment::setRecordPusher(RecordPusher pusher) { recordPusher = pusher; }

// A refusal returns false with errorText filled in and result untouched. The node type is checked
// before the kernel pin is looked up, so that lookup happens on a render target.
bool LuaEnvironment::startRender(LuaRenderProperties& properties, LuaRenderResult& result, std::string& errorText) {
    if (scriptingMode_ == LUA_SCRIPT_GRAPH) {
        errorText = "Renders cannot be started from within a scripted graph";
        return false;
    }
    ApiNode* node = properties.renderTargetNode();
    if (node == nullptr) {
        errorText = "render target node doesn't exist";
        return false;
    }
    if (node->type() != NT_RENDERTARGET) {
        errorText = "Wrong type of node (render target expected)";
        return false;
    }
    if (node->connectedNode(P_KERNEL) == nullptr) {
        errorText = "no kernel node connected to render target";
        return false;
    }
    return renderHandler_->render(properties, result, errorText);
}

void LuaEnvironment::callRenderCallback(int functionRef, const LuaProperties& record) {
    if (functionRef == LUA_NOREF || recordPusher == nullptr) return;
    lua_State* L = state_;
    lua_rawgeti(L, LUA_REGISTRYINDEX, functionRef);
    // Covers references that hold no function; the pushed value is popped to leave the stack as it
    // was.
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // The pusher must leave exactly one value, as the call below passes one argument.
    recordPusher(L, record);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
        // Copies the text before the pop, because it belongs to the Lua string on the stack. An
        // error value that is no string adds an empty text.
        const std::string reason = std::string("Error raised in render callback:\n") + text;
        lua_pop(L, 1);
        // The protected call keeps the error from unwinding into the caller; it becomes the reason
        // for stopping the render.
        stopRender(true, reason);
    }
}

bool LuaEnvironment::setDisplayRenderPass(int renderPassId) {
    LuaRenderEngine& engine = luaRenderEngine();
    RenderPassId pass = static_cast<RenderPassId>(renderPassId);
    // Zero skips the checks and is passed on as it is. Other passes need a render target with a
    // render passes node whose pin for this pass is on; otherwise the engine's setting stays
    // unchanged.
    if (renderPassId != 0) {
        ApiNode* target = engine.getRenderTargetNode();
        ApiNode* passes = target != nullptr ? target->inputNode(P_RENDER_PASSES) : nullptr;
        PinId pin = P_UNKNOWN;
        if (passes == nullptr || !ApiInfo::findPinIdForRenderPassId(pass, pin) || !passes->getPinBool(pin))
            return false;
    }
    engine.setAsyncTonemapRenderPasses(ApiArray<RenderPassId>{&pass, 1});
    return true;
}

int LuaEnvironment::displayRenderPass() const {
    LuaRenderEngine& engine = luaRenderEngine();
    ApiArray<RenderPassId> passes;
    engine.asyncTonemapRenderPasses(passes);
    int pass = 0;
    // setDisplayRenderPass sets exactly one pass; any other number is logged and gives 0.
    if (passes.size == 1)
        pass = static_cast<int>(passes.data[0]);
    else
        logError("invalid number of tonemap passes %u", static_cast<unsigned>(passes.size));
    // Runs for every count, and after the value has been read from the array.
    engine.freeTonemapPasses(passes);
    return pass;
}

void LuaEnvironment::stopRender(bool error, const std::string& reason) { renderHandler_->stop(error, reason); }

// Stops with the error flag off, unlike a failed callback.
void LuaEnvironment::abortRender() { stopRender(false, "script aborted"); }

void LuaEnvironment::resetRender() { stopRender(false, "render engine reset"); }

bool LuaEnvironment::isRendering() const { return renderHandler_->isTracking(); }

}  // namespace Veltra
