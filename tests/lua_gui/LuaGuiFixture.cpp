// The scriptable GUI tests' script state helpers and their own components.
#include "LuaGuiFixture.h"

namespace Veltra::luaguitest {

// The constructor registers the toggle as its own button listener, which is how a click reaches
// buttonClicked().
BindableToggle::BindableToggle(LuaEnvironment* environment)
    : LuaComponent(environment, new LuaComponentProperties(3)) {
    properties().addProperty("checked", LuaProperties::Property(true, "", LuaValue(false), true));
    const int32_t values[] = {4, 5, 6};
    properties().addProperty("values", LuaProperties::Property(true, "", LuaValueArray(values, 3), true));
    addListener(this);
}

// The destructor's body runs before the base classes are destroyed, so the button's listener list
// still exists here.
BindableToggle::~BindableToggle() { removeListener(this); }

// The order matters: the record gets the new state first, so the binding and then the click
// handler find the current value in it.
void BindableToggle::buttonClicked(juce::Button*) {
    properties().property("checked").setValue(LuaValue(getToggleState()));
    propertyChanged("checked");
    fireEvent(LuaEventType::BUTTON_CLICK);
}

std::string LuaGuiTest::run(const std::string& chunk) const {
    lua_State* L = state();
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* text = lua_tostring(L, -1);
        // An error value that is neither a string nor a number has no text, and a null pointer
        // must not reach std::string.
        std::string error = text != nullptr ? text : "(no text)";
        lua_pop(L, 1);
        return error;
    }
    return "";
}

int LuaGuiTest::reference(const std::string& expression) const {
    lua_State* L = state();
    const std::string chunk = "return " + expression;
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        ADD_FAILURE() << lua_tostring(L, -1);
        lua_pop(L, 1);
        // The failure is recorded without ending the test, so the caller still needs a defined
        // value.
        return LUA_NOREF;
    }
    // Pops the value; the reference is not released here and keeps it alive with the state.
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

std::string LuaGuiTest::evaluate(const std::string& expression) const {
    lua_State* L = state();
    const std::string chunk = "return tostring(" + expression + ")";
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return "error: " + error;
    }
    // Copied before the pop, after which Lua may collect the string.
    std::string value = lua_tostring(L, -1);
    lua_pop(L, 1);
    return value;
}

}  // namespace Veltra::luaguitest
