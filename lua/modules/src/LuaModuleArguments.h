// The argument rules the module functions share: 1-based indices, their upper checks against an item's
// pins and attributes, optional flags and the lists of items read from Lua arrays.
#pragma once

#include <lua.hpp>

#include <vector>

namespace Veltra {

class ApiItem;
class ApiNode;

// The 0-based index of a 1-based index argument: "invalid index" below 1.
unsigned indexArgument(lua_State* state, int argument);
// "Invalid pin for node \"%s\"" for an index past the node's pins.
void checkPinIndex(lua_State* state, const ApiNode* node, unsigned index);
// "Invalid attribute for item \"%s\"" for an index past the item's attributes.
void checkAttributeIndex(lua_State* state, const ApiItem* item, unsigned index);
// A flag that counts as given when the call has that many arguments (then it must be a boolean).
bool optionalFlag(lua_State* state, int argument, bool absent);
// The Lua array at the argument as items; false when it is no array of live items.
bool readItems(lua_State* state, int argument, std::vector<const ApiItem*>& items);

}  // namespace Veltra
