// The module veltra.gui: components made by type from tables of properties, their properties read and
// written, whole records applied and read back, windows shown modally and closed with values, the message
// loop run for a while, status reports, message and file dialogs, and the property tables whose data keys
// are bound to component properties. Its functions are also the fields of the "veltra.gui"
// metatable, so components answer method calls.
#include <algorithm>
#include <memory>
#include <string>

#include "foundation/Log.h"
#include "lua/gui/LuaButtonDialogProperties.h"
#include "lua/gui/LuaComponentFactory.h"
#include "lua/gui/LuaFileDialogProperties.h"
#include "lua/gui/LuaGuiModules.h"
#include "lua/gui/LuaWindow.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaBinding.h"
#include "lua/host/LuaComponent.h"
#include "lua/host/LuaComponentProperties.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/modules/LuaImageModule.h"
#include "lua/modules/LuaMarshalling.h"

namespace Veltra {

// Connects Lua calls to components, windows, dialogs and property tables. Property writes go
// through a copy: the component's record is copied, Lua values are read into the copy, and
// setProperties hands it back. Values given to closeWindow travel to showWindow as a table held in
// the Lua registry, with a reference number standing for it. A property table keeps its data in a
// second table, so writes reach a metamethod that looks up the binding and updates the component.
// The script environment holds the bindings and any callback error waiting to be raised.
bool readTypeField(lua_State* state, int index, LuaValue& type) {
    if (!lua_istable(state, index)) luaL_error(state, "Expecting a table.");
    lua_getfield(state, index, "type");
    const bool isNumber = lua_type(state, -1) == LUA_TNUMBER;
    // The strict type test comes first because Lua would convert a string such as "3" to a number;
    // here only a real number passes.
    if (!isNumber || !readLuaValue(state, lua_gettop(state), type)) {
        const std::string got = luaL_typename(state, -1);
        lua_pop(state, 1);
        luaL_error(state, "Expected %s for key \"%s\" but got %s instead.", "number", "type", got.c_str());
    }
    lua_pop(state, 1);
    return true;
}

// Expects the component, key and value as the top three stack slots. It returns false with a
// message instead of raising, and a value that can't be read leaves the component untouched, since
// only the copy was changed.
bool setComponentProperty(lua_State* state, std::string& message) {
    LuaComponent* component = checkComponent(state, -3);
    const int keyType = lua_type(state, -2);
    if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) {
        message = "No such key";
        return false;
    }
    // lua_tostring turns a number into a string in its own stack slot, so the conversion runs on a
    // copy: key 5 yields "5" while the caller's slot stays a number.
    lua_pushvalue(state, -2);
    const std::string key = lua_tostring(state, -1);
    lua_pop(state, 1);
    LuaProperties record(component->properties());
    if (!readRecordProperty(state, lua_gettop(state), record, key, message)) return false;
    component->setProperties(record);
    return true;
}

namespace guimodule {
namespace {

int create(lua_State* state) {
    requireGuiDisplay(state);
    LuaValue type(LuaValue::INTEGER);
    readTypeField(state, lua_gettop(state), type);
    const int32_t typeValue = type.toInt();
    LuaEnvironment* environment = luaEnvironment(state);
    // Accepted types run from 1 to 16, so 0 and 17 are both logged and refused before the factory
    // is asked.
    if (typeValue < 1 || typeValue > 16) {
        logErrorFmt("invalid component type %d", typeValue);
        luaL_error(state, "invalid component properties");
    }
    LuaComponent* component = makeLuaComponent(environment, typeValue);
    if (component == nullptr) luaL_error(state, "invalid component properties");
    // The environment owns the component from here on, also when its properties are refused.
    pushComponent(state, component);
    // Remembers the component's slot so that lua_settop below can drop anything reading the
    // properties left above it, which makes the component the returned value.
    const int pushed = lua_gettop(state);
    LuaProperties record(component->properties());
    readProperties(state, 1, record);
    if (!component->setProperties(record)) luaL_error(state, "invalid component properties");
    lua_settop(state, pushed);
    return 1;
}

// Compares identity, not content: two buttons with equal properties are still different
// components.
int equal(lua_State* state) {
    lua_pushboolean(state, checkComponent(state, 1) == checkComponent(state, 2));
    return 1;
}

// Starting from the current record means keys missing from the table keep their values. A refusal
// comes back as false, where create raises an error for it.
int updateProperties(lua_State* state) {
    LuaComponent* component = checkComponent(state, 1);
    luaL_checktype(state, 2, LUA_TTABLE);
    LuaProperties record(component->properties());
    readProperties(state, 2, record);
    lua_pushboolean(state, component->setProperties(record));
    return 1;
}

int index(lua_State* state) {
    LuaComponent* component = checkComponent(state, 1);
    return indexPropertyRecord(state, component->properties());
}

int newIndex(lua_State* state) {
    // Exactly three slots put component, key and value at -3, -2 and -1, where
    // setComponentProperty looks for them.
    lua_settop(state, 3);
    std::string message;
    if (!setComponentProperty(state, message)) luaL_error(state, "%s", message.c_str());
    return 0;
}

int getProperties(lua_State* state) {
    pushProperties(state, checkComponent(state, 1)->properties());
    return 1;
}

// luaL_error doesn't return, so the reference handed out always has an environment behind it.
LuaEnvironment& environmentOf(lua_State* state) {
    LuaEnvironment* environment = luaEnvironment(state);
    if (environment == nullptr) luaL_error(state, "no script environment");
    return *environment;
}

// A callback error kept while the toolkit's loop ran ends the script's call now that the loop has returned.
void raisePendingGuiError(lua_State* state) {
    std::string message;
    if (environmentOf(state).takePendingGuiError(message)) luaL_error(state, "%s", message.c_str());
}

LuaWindow* checkWindow(lua_State* state) {
    // checkComponent accepts other kinds of component too; the cast is what tells a window from,
    // say, a button.
    auto* window = dynamic_cast<LuaWindow*>(checkComponent(state, 1));
    if (window == nullptr) environmentOf(state).raiseError("wrong component type.");
    return window;
}

int showWindow(lua_State* state) {
    requireGuiDisplay(state);
    LuaWindow* window = checkWindow(state);
    if (window->isVisible()) luaL_error(state, "window is already visible");
    const int32_t result = window->runModal();
    // Clearing the arguments makes the table fetched below land at index 1, which the later reads
    // rely on.
    lua_settop(state, 0);
    std::string message;
    if (environmentOf(state).takePendingGuiError(message)) {
        // When a callback error wins over the returned values, their table must still be released,
        // or it would stay in the registry for the life of the state.
        if (result != LuaWindow::kNoValues) luaL_unref(state, LUA_REGISTRYINDEX, result);
        luaL_error(state, "%s", message.c_str());
    }
    if (result == LuaWindow::kNoValues) return 0;
    lua_rawgeti(state, LUA_REGISTRYINDEX, result);
    // The reference can go at once because the table is now on the stack, which keeps it alive
    // while it is unpacked.
    luaL_unref(state, LUA_REGISTRYINDEX, result);
    if (!lua_istable(state, 1)) return 0;
    // The count is stored as "n" because a table's length is unreliable with nil inside: values 1,
    // nil, 3 have n = 3, and all three positions are returned.
    lua_getfield(state, 1, "n");
    const int count = static_cast<int>(lua_tointeger(state, -1));
    lua_pop(state, 1);
    // Lua guarantees a C function only a small number of free slots, so room for many values must
    // be requested before pushing them.
    luaL_checkstack(state, count, "too many values");
    for (int i = 1; i <= count; ++i) lua_rawgeti(state, 1, i);
    return count;
}

int closeWindow(lua_State* state) {
    LuaWindow* window = checkWindow(state);
    if (!window->isVisible()) luaL_error(state, "window is not visible");
    // Slot 1 is the window, so closeWindow(w, "a", nil) has a top of 3 and a count of 2; an
    // explicit nil counts as a value.
    const int count = lua_gettop(state) - 1;
    int32_t result = LuaWindow::kNoValues;
    if (count > 0) {
        lua_createtable(state, count, 1);
        for (int i = 1; i <= count; ++i) {
            lua_pushvalue(state, i + 1);
            lua_rawseti(state, -2, i);
        }
        lua_pushinteger(state, count);
        lua_setfield(state, -2, "n");
        // luaL_ref pops the table and returns its number; showWindow fetches and releases a
        // reference of this form.
        result = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    window->close(result);
    return 0;
}

int dispatchGuiEvents(lua_State* state) {
    // A negative timeout is raised to 0 below, and with no message manager the loop is skipped,
    // though a pending error is still raised.
    const lua_Integer timeout = luaL_checkinteger(state, 1);
    if (auto* messages = juce::MessageManager::getInstanceWithoutCreating())
        messages->runDispatchLoopUntil(static_cast<int>(std::max<lua_Integer>(timeout, 0)));
    raisePendingGuiError(state);
    return 0;
}

int updateStatus(lua_State* state) {
    const std::string message = luaL_checkstring(state, 1);
    // The argument count decides, not the value: one argument passes false and 0, while a second
    // argument of 0 shows a bar at 0.
    const bool showProgress = lua_gettop(state) >= 2;
    const float progress = showProgress ? static_cast<float>(luaL_checknumber(state, 2)) : 0.0f;
    environmentOf(state).updateStatus(message, showProgress, progress);
    return 0;
}

int showDialog(lua_State* state) {
    requireGuiDisplay(state);
    LuaValue type(LuaValue::INTEGER);
    readTypeField(state, 1, type);
    std::unique_ptr<LuaDialogProperties> record;
    if (type.toInt() == 1) record = std::make_unique<LuaButtonDialogProperties>();
    else if (type.toInt() == 2) record = std::make_unique<LuaFileDialogProperties>();
    else luaL_error(state, "Invalid type for dialog.");
    readProperties(state, 1, *record);
    record->show();
    raisePendingGuiError(state);
    // Pushed only after show has returned and no error is pending, so the script sees the record
    // as the dialog left it.
    pushProperties(state, *record);
    return 1;
}

// ---- property tables: T holds only the raw field "__veltra.shadow", the table S with the data.

constexpr const char* kShadowField = "__veltra.shadow";
constexpr const char* kPropertyTableMetatable = "veltra.gui.prop.table";
constexpr const char* kNotAPropertyTable = "expect table created by veltra.gui.createPropertyTable";

// Pushes S of the property table at the index; false with nothing pushed when its shadow field is no table
// (a script replaced or removed it).
bool pushShadow(lua_State* state, int index) {
    lua_pushstring(state, kShadowField);
    lua_rawget(state, index);
    if (lua_istable(state, -1)) return true;
    lua_pop(state, 1);
    return false;
}

// Lua calls __index only for keys absent from T itself, which is every key but the shadow field,
// so data reads end up here and are answered from S.
int propertyTableIndex(lua_State* state) {
    if (!pushShadow(state, 1)) luaL_error(state, kNotAPropertyTable);
    lua_pushvalue(state, 2);
    lua_rawget(state, -2);
    return 1;
}

// Whether the binding's property table is the table at the index.
bool isBoundTable(lua_State* state, const LuaBinding& binding, int index) {
    // Bindings are found by data key alone, so two property tables may both use "name"; this
    // identity test keeps a write to one from changing the component bound to the other.
    lua_rawgeti(state, LUA_REGISTRYINDEX, binding.tableRef());
    const bool same = lua_rawequal(state, -1, index) != 0;
    lua_pop(state, 1);
    return same;
}

int propertyTableNewIndex(lua_State* state) {
    lua_settop(state, 3);
    if (!pushShadow(state, 1)) luaL_error(state, kNotAPropertyTable);
    lua_pushvalue(state, 2);
    lua_pushvalue(state, 3);
    // The value goes into S, never into T: a key present in T would no longer trigger __newindex,
    // and later writes to it would miss the component.
    lua_rawset(state, -3);
    lua_pop(state, 1);
    if (lua_type(state, 2) != LUA_TSTRING) return 0;
    const RefPtr<LuaBinding> binding = environmentOf(state).findBinding(lua_tostring(state, 2));
    if (binding == nullptr || !isBoundTable(state, *binding, 1)) return 0;
    LuaComponent* component = binding->component();
    LuaProperties record(component->properties());
    LuaProperties::Property& property = record.property(binding->propertyName());
    if (property.isArray()) {
        // Starting from the current array supplies the element type the Lua table is read with.
        LuaValueArray read = property.arrayValue();
        readLuaValueArray(state, 3, read.type(), read);
        property.setArrayValue(read);
    } else {
        LuaValue read = property.value();
        if (!readLuaValue(state, 3, read)) return 0;
        property.setValue(read);
    }
    component->setProperties(record);
    return 0;
}

int createPropertyTable(lua_State* state) {
    lua_newtable(state);
    const int table = lua_gettop(state);
    lua_newtable(state);
    const int shadow = lua_gettop(state);
    // Called without arguments, index 1 is the new table T itself, still empty, so nothing is
    // copied. The shadow field must therefore be added after this loop, or it would be copied into
    // S.
    if (lua_istable(state, 1)) {
        lua_pushnil(state);
        while (lua_next(state, 1) != 0) {
            // lua_next needs the key left on the stack. Key, value becomes key, key, value, and
            // lua_rawset consumes the upper two.
            lua_pushvalue(state, -2);
            lua_insert(state, -2);
            lua_rawset(state, shadow);
        }
    }
    lua_pushstring(state, kShadowField);
    lua_pushvalue(state, shadow);
    lua_rawset(state, table);
    lua_pop(state, 1);
    // The metatable is pushed whether or not it already existed, but its functions are set only on
    // the first call; all property tables share it.
    if (luaL_newmetatable(state, kPropertyTableMetatable)) {
        lua_pushcfunction(state, &propertyTableIndex);
        lua_setfield(state, -2, "__index");
        lua_pushcfunction(state, &propertyTableNewIndex);
        lua_setfield(state, -2, "__newindex");
    }
    lua_setmetatable(state, table);
    return 1;
}

int bind(lua_State* state) {
    LuaComponent* component = checkComponent(state, 1);
    const std::string propertyName = luaL_checkstring(state, 2);
    const std::string dataKey = luaL_checkstring(state, 4);
    luaL_checktype(state, 3, LUA_TTABLE);
    if (!lua_getmetatable(state, 3)) luaL_argerror(state, 3, kNotAPropertyTable);
    lua_pop(state, 1);
    if (!pushShadow(state, 3)) luaL_argerror(state, 3, kNotAPropertyTable);
    lua_pop(state, 1);
    const LuaProperties& record = component->properties();
    if (!record.hasProperty(propertyName))
        luaL_error(state, "property \"%s\" doesn't exist", propertyName.c_str());
    if (!record.property(propertyName).isBindable())
        luaL_error(state, "property \"%s\" isn't bindable", propertyName.c_str());
    // Padding to five slots turns an omitted callback into nil. The argument checks above run
    // before either registry reference is taken, so a refused argument leaves none behind.
    lua_settop(state, 5);
    lua_pushvalue(state, 3);
    const int tableRef = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_pushvalue(state, 5);
    const int callbackRef = luaL_ref(state, LUA_REGISTRYINDEX);
    if (!environmentOf(state).addBinding(component, propertyName, tableRef, dataKey, callbackRef))
        luaL_error(state, "duplicate binding for data key \"%s\"", dataKey.c_str());
    // On binding, the component's current value overwrites the one in S. The raw write avoids
    // __newindex, which would send the value back to the component.
    pushShadow(state, 3);
    lua_pushstring(state, dataKey.c_str());
    pushRecordProperty(state, record, propertyName.c_str());
    lua_rawset(state, -3);
    lua_settop(state, 0);
    return 0;
}

// The name in each row is the one scripts use, and documentation is registered under the same
// name, so a renamed function needs both changed.
constexpr LuaModuleFunction kFunctions[] = {
    {"create", &create},
    {"__eq", &equal},
    {"updateProperties", &updateProperties},
    {"__index", &index},
    {"__newindex", &newIndex},
    {"getProperties", &getProperties},
    {"showWindow", &showWindow},
    {"closeWindow", &closeWindow},
    {"dispatchGuiEvents", &dispatchGuiEvents},
    {"updateStatus", &updateStatus},
    {"showDialog", &showDialog},
    {"createPropertyTable", &createPropertyTable},
    {"bind", &bind},
};

}  // namespace
}  // namespace guimodule

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const LuaModuleFunction> guiModuleFunctions() { return guimodule::kFunctions; }

}  // namespace Veltra
