// The typed bridge between Lua values and the values of node items: attributes (single values, arrays and
// raw array handles), the values behind input pins, and attribute animators. The Lua functions of the node,
// nodegraph and scriptgraph modules resolve their arguments and call these; indices are 0-based. Every check
// raises its Lua error before the item is touched.
#pragma once

#include <lua.hpp>

namespace Veltra {

class ApiItem;
class ApiNode;

// The attribute index of the argument: a number (or numeric text) is an attribute id, anything else a name.
// Raises "No attribute %s found." or "No attribute \"%s\" found".
unsigned attributeIndexArgument(lua_State* state, int argument, const ApiItem* item);
// The pin index of the argument: a number is a pin id, a text a static or dynamic pin's name. Raises "No pin
// %s in nodes with type %s" or "No pin \"%s\" in nodes with type %s".
unsigned pinIndexArgument(lua_State* state, int argument, const ApiNode* node);

// Sets the attribute from the Lua value at the argument; the value's shape picks the setter.
void setAttributeFromLua(lua_State* state, ApiItem* item, unsigned index, int argument, bool evaluate);
// Pushes the attribute's value; one result.
int pushAttribute(lua_State* state, const ApiItem* item, unsigned index);

// Sets an array attribute from a LuaCArray table ("ptr", "length") at the argument; the item copies the
// elements. Refused in scripted graphs.
void setRawArrayAttributeFromLua(lua_State* state, ApiItem* item, unsigned index, int argument, bool evaluate);
// Pushes a LuaCArray table of the attribute's own storage (no copy; valid until the attribute changes).
void pushRawArrayAttribute(lua_State* state, const ApiItem* item, unsigned index);

// Writes and reads the value behind an input pin.
void setPinValueFromLua(lua_State* state, ApiNode* node, unsigned pinIndex, int argument, bool evaluate);
int pushPinValue(lua_State* state, const ApiNode* node, unsigned pinIndex);

// Animates the attribute with the times of the calling function's argument 3 and the values of its argument
// 4. numTimes is the number of times per array element (0: the whole value table is one element's).
void setAnimatorFromLua(lua_State* state, ApiItem* item, unsigned index, int numTimes, bool evaluate,
                        int animationType, float period, float endTime);
// Pushes times, period, values, isArray and numTimes (5 results), or nothing (0) without an animator.
int pushAnimator(lua_State* state, const ApiItem* item, unsigned index);

// Checks that argument 1 is the graph-script table (a table with the "veltra.graphscript" metatable).
void checkGraphScript(lua_State* state);

}  // namespace Veltra
