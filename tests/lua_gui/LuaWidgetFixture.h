// What the tests of the scriptable widgets share: components made through the factory for the test's script,
// records changed and applied as a script's update would, Lua callbacks that note what they see into the
// global list "log", and the application look-and-feel installed while a test runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "LuaGuiFixture.h"
#include "lua/gui/LuaComponentFactory.h"
#include "lua/host/LuaArguments.h"
#include "lua/modules/LuaMarshalling.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace Veltra::luaguitest {

// record(component, name): the value of the component's property as Lua sees it (arrays as Lua arrays), for
// callbacks to note what the record holds when they run.
inline int recordValueForLua(lua_State* L) {
    LuaComponent* component = checkComponent(L, 1);
    const LuaProperties::Property& property = component->properties().property(luaL_checkstring(L, 2));
    if (property.isArray())
        pushLuaValueArray(L, property.arrayValue());
    else
        pushLuaValue(L, property.value());
    return 1;
}

class LuaWidgetTest : public LuaGuiTest {
protected:
    void SetUp() override {
        LuaGuiTest::SetUp();
        lua_register(state(), "record", &recordValueForLua);
        ASSERT_EQ(run("log = {}\n"
                      "function note(...) log[#log + 1] = table.concat({...}, ' ') end\n"
                      "function noted() return table.concat(log, ' | ') end\n"
                      "function list(t) local s = {} for i, v in ipairs(t) do s[i] = tostring(v) end\n"
                      "  return '{' .. table.concat(s, ',') .. '}' end\n"),
                  "");
    }
    void TearDown() override {
        LuaGuiTest::TearDown();
        script.reset();
    }

    // The component of the type, made by the factory and owned by the script's environment.
    template <typename T>
    T* create(LuaComponentType type) {
        LuaComponent* component = makeLuaComponent(&environment(), static_cast<int32_t>(type));
        T* typed = dynamic_cast<T*>(component);
        EXPECT_NE(typed, nullptr) << "the factory made no component of type " << static_cast<int>(type);
        return typed;
    }
    // A copy of the component's record, changed by edit and applied; the result of the update.
    static bool apply(LuaComponent& component, const std::function<void(LuaProperties&)>& edit) {
        LuaProperties record = component.properties();
        edit(record);
        return component.setProperties(record);
    }
    static void set(LuaProperties& record, const std::string& name, const LuaValue& value) {
        record.property(name).setValue(value);
    }
    static void set(LuaProperties& record, const std::string& name, const LuaValueArray& value) {
        record.property(name).setArrayValue(value);
    }
    // Sets a FUNCTION property to the value of the Lua expression.
    bool setFunction(LuaComponent& component, const std::string& property, const std::string& function) {
        const int ref = reference(function);
        return apply(component, [&](LuaProperties& r) { set(r, property, LuaValue(LuaFunctionRef{ref})); });
    }
    // A "callback" that notes "event" and the event type.
    bool noteEvents(LuaComponent& component) {
        return setFunction(component, "callback", "function(c, event) note('event', event) end");
    }
    // The record's value of a single property: a text as it is, any other value printed.
    static std::string valueOf(const LuaComponent& component, const std::string& name) {
        const LuaValue& value = component.properties().property(name).value();
        return value.type() == LuaValue::STRING ? std::string(value.toString()) : value.print();
    }
    std::string noted() const { return evaluate("noted()"); }
    // The numbers of the global Lua array.
    std::vector<double> numbers(const char* global) const {
        std::vector<double> values;
        lua_getglobal(state(), global);
        for (int i = 1; lua_istable(state(), -1); ++i) {
            lua_rawgeti(state(), -1, i);
            const bool isNumber = lua_isnumber(state(), -1) != 0;
            if (isNumber) values.push_back(lua_tonumber(state(), -1));
            lua_pop(state(), 1);
            if (!isNumber) break;
        }
        lua_pop(state(), 1);
        return values;
    }
    void clearNotes() { ASSERT_EQ(run("log = {}"), ""); }

    testsupport::AppLookAndFeelScope lookAndFeel;
};

}  // namespace Veltra::luaguitest
