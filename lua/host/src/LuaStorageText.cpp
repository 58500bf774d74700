// The storage table of a script as text and back, through the toolkit's JSON reader and writer.
#include "lua/host/LuaStorageText.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <juce_core/juce_core.h>

#include "foundation/NumberText.h"

namespace Veltra {

namespace {

// Turns a Lua table into JSON text and back. Each table becomes a list of [key, value] pairs, so
// {10, a=true} is written as [[1,10],["a",true]] and number keys stay distinct from string keys.
// Writing recurses between tableVar and valueVar and leaves out what it can't store; reading
// through pushTable is strict and refuses the whole text at the first bad pair. Both directions
// limit nesting with this depth and leave the Lua stack balanced.
constexpr int kMaxDepth = 64;

// JSON has no form for NaN or infinity, so such keys and values are left out.
bool isWritableNumber(double value) { return std::isfinite(value); }

juce::var numberVar(double value) {
    // Whole numbers are written without a fraction: 3.0 becomes 3. The bound lies just under 2^53,
    // about 9.007e15, so the integer holds the double exactly.
    if (std::floor(value) == value && std::fabs(value) < 9.0e15) return juce::var(static_cast<juce::int64>(value));
    return juce::var(value);
}

// One table entry before sorting; numberKey tells whether number or text holds the key.
struct Pair {
    bool numberKey;
    double number;
    std::string text;
    juce::var value;
};

juce::var tableVar(lua_State* state, int index, std::set<const void*>& path, int depth);

// The value at the top of the stack; void when it is left out.
juce::var valueVar(lua_State* state, std::set<const void*>& path, int depth) {
    switch (lua_type(state, -1)) {
        case LUA_TNUMBER: {
            const double value = lua_tonumber(state, -1);
            return isWritableNumber(value) ? numberVar(value) : juce::var();
        }
        case LUA_TBOOLEAN:
            return juce::var(lua_toboolean(state, -1) != 0);
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(state, -1, &length);
            return juce::var(juce::String::fromUTF8(text, int(length)));
        }
        case LUA_TTABLE: {
            const void* table = lua_topointer(state, -1);
            // path holds the tables being written at this moment, so a table that contains itself
            // is left out where it recurs, while one reached twice side by side is written twice.
            if (path.count(table) != 0 || depth >= kMaxDepth || !lua_checkstack(state, 4)) return juce::var();
            return tableVar(state, lua_gettop(state), path, depth + 1);
        }
        default:
            return juce::var();
    }
}

// index must be absolute, since the pushes below would shift the meaning of a relative one.
juce::var tableVar(lua_State* state, int index, std::set<const void*>& path, int depth) {
    const void* self = lua_topointer(state, index);
    path.insert(self);
    std::vector<Pair> pairs;
    lua_pushnil(state);
    while (lua_next(state, index) != 0) {
        Pair pair{false, 0, {}, {}};
        const int keyType = lua_type(state, -2);
        bool keep = false;
        if (keyType == LUA_TNUMBER) {
            pair.numberKey = true;
            pair.number = lua_tonumber(state, -2);
            keep = isWritableNumber(pair.number);
        } else if (keyType == LUA_TSTRING) {
            size_t length = 0;
            const char* text = lua_tolstring(state, -2, &length);  // a string key: no conversion of the key
            pair.text.assign(text, length);
            keep = true;
        }
        // Keys of other types, such as booleans, drop the entry. So does a value that can't be
        // stored, such as a function: the pair is omitted, not written as null.
        if (keep) {
            pair.value = valueVar(state, path, depth);
            if (!pair.value.isVoid()) pairs.push_back(std::move(pair));
        }
        // Removes the value but leaves the key, which lua_next needs to find the next entry.
        lua_pop(state, 1);
    }
    // Taken off the path once its entries are done, so the same table may appear again elsewhere.
    path.erase(self);
    // lua_next has no fixed order; sorting makes equal tables give equal text. Number keys come
    // first, so the keys b, 2, a, 1 are written as 1, 2, "a", "b".
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        if (a.numberKey != b.numberKey) return a.numberKey;
        return a.numberKey ? a.number < b.number : a.text < b.text;
    });
    juce::Array<juce::var> list;
    for (const Pair& pair : pairs) {
        juce::Array<juce::var> entry;
        entry.add(pair.numberKey ? numberVar(pair.number)
                                 : juce::var(juce::String::fromUTF8(pair.text.data(), int(pair.text.size()))));
        entry.add(pair.value);
        list.add(juce::var(entry));
    }
    return juce::var(list);
}

// Call only after isScalar has accepted the value, since the last branch takes anything else for a
// number. Integers and fractions alike become Lua numbers.
void pushScalar(lua_State* state, const juce::var& value) {
    if (value.isBool()) {
        lua_pushboolean(state, static_cast<bool>(value));
    } else if (value.isString()) {
        const std::string text = value.toString().toStdString();
        lua_pushlstring(state, text.data(), text.size());
    } else {
        lua_pushnumber(state, static_cast<double>(value));
    }
}

bool isScalar(const juce::var& value) {
    return value.isBool() || value.isString() || value.isInt() || value.isInt64() || value.isDouble();
}

// Pushes the table of a pair list; false (nothing pushed) when the list is not one.
bool pushTable(lua_State* state, const juce::var& list, int depth) {
    const juce::Array<juce::var>* pairs = list.getArray();
    // A value that is no array, including the void left by a failed parse, ends here before
    // anything is pushed.
    if (pairs == nullptr || depth >= kMaxDepth || !lua_checkstack(state, 4)) return false;
    lua_newtable(state);
    for (const juce::var& pair : *pairs) {
        const juce::Array<juce::var>* entry = pair.getArray();
        if (entry == nullptr || entry->size() != 2) {
            lua_pop(state, 1);
            return false;
        }
        const juce::var& key = entry->getReference(0);
        const juce::var& value = entry->getReference(1);
        // Only numbers and strings can be keys, matching what tableVar writes.
        if (!isScalar(key) || key.isBool()) {
            lua_pop(state, 1);
            return false;
        }
        pushScalar(state, key);
        if (value.isArray()) {
            if (!pushTable(state, value, depth + 1)) {
                // The failed inner call pushed nothing, so just the key and this table have to go.
                lua_pop(state, 2);
                return false;
            }
        } else if (isScalar(value)) {
            pushScalar(state, value);
        } else {
            lua_pop(state, 2);
            return false;
        }
        // The stack holds table, key and value here; the raw set takes the upper two and leaves
        // the table for the next pair.
        lua_rawset(state, -3);
    }
    return true;
}

}  // namespace

std::string storageText(lua_State* state, int index) {
    // With five values on the stack, -1 becomes 5. Pseudo-indices such as the registry are left as
    // they are, since they don't depend on the stack top.
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(state) + index + 1;
    if (!lua_istable(state, index)) return "[]";
    std::set<const void*> path;
    return juce::JSON::toString(tableVar(state, index, path, 0), true).toStdString();
}

// Exactly one table is pushed in every case, so the caller can store it without checking first;
// false says only that the text was refused and the table is empty.
bool pushStorageTable(lua_State* state, const std::string& text) {
    if (text.empty()) {
        lua_newtable(state);
        return true;
    }
    // Read with the project's JSON reader: it refuses malformed UTF-8 and deep nesting before parsing.
    const juce::var parsed = parseJsonText(juce::String::fromUTF8(text.data(), int(text.size())), "script storage");
    if (pushTable(state, parsed, 0)) return true;
    lua_newtable(state);
    return false;
}

}  // namespace Veltra
