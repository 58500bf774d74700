// The environment's side of the scriptable GUI: the bindings of component properties to property tables,
// the calls of the components' Lua callbacks, the pending GUI error and the script's modal windows.
#include <utility>

#include "foundation/Log.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaBinding.h"
#include "lua/host/LuaComponent.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaValue.h"

namespace Veltra {

namespace {

constexpr const char* kShadowKey = "__veltra.shadow";

LuaEnvironment::PropertyPusher propertyPusher = nullptr;

// The bound property's value, exactly one slot (nil without a pusher).
void pushBoundValue(lua_State* state, const LuaBinding& binding) {
    if (propertyPusher != nullptr)
        propertyPusher(state, binding.component()->properties(), binding.propertyName().c_str());
    else
        lua_pushnil(state);
}

// Pushes the registry value of the reference; false (and nothing pushed) when it is no function.
bool pushFunction(lua_State* state, int functionRef) {
    if (functionRef == LuaFunctionRef::kNoRef || functionRef == LuaFunctionRef::kRefNil) return false;
    lua_rawgeti(state, LUA_REGISTRYINDEX, functionRef);
    if (lua_isfunction(state, -1)) return true;
    lua_pop(state, 1);
    return false;
}

// The error value on top of the stack as a text ("" when it is no string), popped.
std::string popErrorText(lua_State* state) {
    std::string text = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "";
    lua_pop(state, 1);
    return text;
}

}  // namespace

void LuaEnvironment::setPropertyPusher(PropertyPusher pusher) { propertyPusher = pusher; }

bool LuaEnvironment::addBinding(LuaComponent* component, const std::string& propertyName, int tableRef,
                                const std::string& dataKey, int callbackRef) {
    if (component == nullptr || bindings_.count(dataKey) != 0 || component->hasBinding(propertyName)) return false;
    const RefPtr<LuaBinding> binding = LuaBinding::create(component, propertyName, tableRef, dataKey, callbackRef);
    if (!component->addBinding(binding)) return false;
    bindings_.emplace(dataKey, binding);
    return true;
}

RefPtr<LuaBinding> LuaEnvironment::findBinding(const std::string& dataKey) const {
    const auto found = bindings_.find(dataKey);
    return found != bindings_.end() ? found->second : RefPtr<LuaBinding>();
}

void LuaEnvironment::updateBinding(LuaBinding& binding) {
    lua_State* L = state_;
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, binding.tableRef());
    if (lua_istable(L, -1)) {
        lua_pushstring(L, kShadowKey);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushlstring(L, binding.dataKey().data(), binding.dataKey().size());
            pushBoundValue(L, binding);
            lua_rawset(L, -3);
        }
    }
    lua_settop(L, top);
    if (!pushFunction(L, binding.callbackRef())) return;
    lua_pushlstring(L, binding.dataKey().data(), binding.dataKey().size());
    pushBoundValue(L, binding);
    if (lua_pcall(L, 2, 0, 0) != 0) setPendingGuiError(popErrorText(L));
}

void LuaEnvironment::callEventCallback(int functionRef, LuaComponent* component, int32_t eventType) {
    lua_State* L = state_;
    if (!pushFunction(L, functionRef)) return;
    pushComponent(L, component);
    lua_pushinteger(L, eventType);
    if (lua_pcall(L, 2, 0, 0) == 0) return;
    const std::string message = popErrorText(L);
    print("Error raised in callback:");
    print(message);
}

void LuaEnvironment::callMouseCallback(int functionRef, LuaComponent* component, int32_t eventType, int32_t x,
                                       int32_t y, float wheelX, float wheelY) {
    lua_State* L = state_;
    if (!pushFunction(L, functionRef)) return;
    pushComponent(L, component);
    lua_pushinteger(L, eventType);
    lua_pushinteger(L, x);
    lua_pushinteger(L, y);
    lua_pushnumber(L, static_cast<double>(wheelX));
    lua_pushnumber(L, static_cast<double>(wheelY));
    if (lua_pcall(L, 6, 0, 0) != 0) setPendingGuiError(popErrorText(L));
}

void LuaEnvironment::setPendingGuiError(const std::string& message) {
    if (hasPendingGuiError_) return;
    hasPendingGuiError_ = true;
    pendingGuiError_ = message;
    if (!modalWindows_.empty()) {
        // The window may leave the list while it closes: the closer is called from a copy.
        const std::function<void()> close = modalWindows_.back();
        close();
    }
}

bool LuaEnvironment::takePendingGuiError(std::string& message) {
    if (!hasPendingGuiError_) return false;
    message = std::exchange(pendingGuiError_, std::string());
    hasPendingGuiError_ = false;
    return true;
}

void LuaEnvironment::enterModalWindow(std::function<void()> closeWithoutValues) {
    modalWindows_.push_back(std::move(closeWithoutValues));
}

void LuaEnvironment::leaveModalWindow() {
    if (!modalWindows_.empty()) modalWindows_.pop_back();
}

}  // namespace Veltra
