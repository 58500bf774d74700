// The attribute and animator functions of node and graph handles: each resolves its attribute (by name or
// id, or by a 1-based index in the Ix forms), checks its optional arguments and hands over to the value
// bridge or the item.
#include "LuaItemFunctions.h"
#include "LuaModuleArguments.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaItemRecords.h"
#include "lua/modules/LuaAttributeValues.h"
#include "lua/modules/LuaMarshalling.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"
#include "veltra/ApiTimeSampling.h"

namespace Veltra::itemfunctions {

namespace {

// Node and graph attributes are described, read, written, copied, cleared and animated by short
// functions that first turn stack arguments into an item and an unsigned attribute index. Reads
// then call the push functions, which leave their result on the Lua stack, and writes pass the
// stack position of the value to the bridge, which reads it from there. The four animator setters
// share animate, which reads what follows the times and values. Bad arguments raise Lua errors, so
// the index must be settled before the item is changed.
constexpr int kAnimationOnce = 3;

// The 0-based index of an Ix form whose index may be left out (then the first attribute).
unsigned optionalIndexArgument(lua_State* state, int argument) {
    // Only a shorter stack counts as left out; an explicit nil still goes to indexArgument.
    return lua_gettop(state) < argument ? 0u : indexArgument(state, argument);
}

void pushAttributeInfo(lua_State* state, const ApiItem* item, unsigned index) {
    // Node and graph types are separate enumerations, so each branch passes its own type. An item
    // that is not a node is taken to be a graph.
    if (item->isNode())
        pushProperties(state, LuaAttributeInfoProperties(item->toNode()->type(), index));
    else
        pushProperties(state, LuaAttributeInfoProperties(item->toGraph()->type(), index));
}

// The arguments after times and values: [numTimes,] period, evaluate?, animationType?, endTime?.
void animate(lua_State* state, ApiItem* item, unsigned index, bool withNumTimes) {
    // Arguments 1 to 4 are the item, the attribute, the times and the values. Without numTimes the
    // period is argument 5 and endTime argument 8; with it they are 6 and 9.
    int argument = 5;
    // Stays 0 for the plain animators, which take no count from the script.
    int numTimes = 0;
    if (withNumTimes) numTimes = static_cast<int>(luaL_checkinteger(state, argument++));
    const float period = static_cast<float>(luaL_checknumber(state, argument++));
    // The increment runs whether or not the flag was given, so later positions do not shift.
    const bool evaluate = optionalFlag(state, argument++, true);
    const int animationType =
        lua_gettop(state) >= argument ? static_cast<int>(luaL_checkinteger(state, argument)) : kAnimationOnce;
    // Stepping on outside the conditional keeps endTime at a fixed position. A script that sets
    // endTime must therefore also pass the flag and the animation type.
    ++argument;
    const float endTime = lua_gettop(state) >= argument ? static_cast<float>(luaL_checknumber(state, argument))
                                                         : ApiTimeSampling::endTimeAuto();
    setAnimatorFromLua(state, item, index, numTimes, evaluate, animationType, period, endTime);
}

}  // namespace

int getAttributeCount(lua_State* state) {
    lua_pushinteger(state, checkItem(state, 1)->attrCount());
    return 1;
}

int getAttributeInfo(lua_State* state) {
    const ApiItem* item = checkItem(state, 1);
    // The name or id is resolved against this item, so the same argument may give different
    // indices for different items.
    pushAttributeInfo(state, item, attributeIndexArgument(state, 2, item));
    return 1;
}

int getAttributeInfoIx(lua_State* state) {
    const ApiItem* item = checkItem(state, 1);
    const unsigned index = indexArgument(state, 2);
    // The index comes straight from the script here, so it is checked against the item before the
    // type's attribute information is looked up.
    checkAttributeIndex(state, item, index);
    pushAttributeInfo(state, item, index);
    return 1;
}

int copyAttributeFrom(lua_State* state) {
    ApiItem* destination = checkItem(state, 1);
    // The destination attribute is named by id only, while the source attribute may be given by
    // name or id.
    const auto id = static_cast<AttributeId>(luaL_checkinteger(state, 2));
    const ApiItem* source = checkItem(state, 3);
    const unsigned index = attributeIndexArgument(state, 4, source);
    // The flag is argument 5 because the source item and its attribute take 3 and 4; it defaults
    // to true.
    destination->copyAttrFromIx(id, *source, index, optionalFlag(state, 5, true));
    return 0;
}

int copyAttributeFromIx(lua_State* state) {
    ApiItem* destination = checkItem(state, 1);
    const auto id = static_cast<AttributeId>(luaL_checkinteger(state, 2));
    const ApiItem* source = checkItem(state, 3);
    // This index belongs to the source item; the destination still uses the id from argument 2.
    const unsigned index = indexArgument(state, 4);
    destination->copyAttrFromIx(id, *source, index, optionalFlag(state, 5, true));
    return 0;
}

int clearAttribute(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    const unsigned index = attributeIndexArgument(state, 2, item);
    // There is no value argument, so the optional flag moves up to position 3.
    item->clearAttrIx(index, optionalFlag(state, 3, true));
    return 0;
}

int clearAttributeIx(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    const unsigned index = indexArgument(state, 2);
    item->clearAttrIx(index, optionalFlag(state, 3, true));
    return 0;
}

int setAttribute(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    const unsigned index = attributeIndexArgument(state, 2, item);
    // The 3 is the stack position of the new value, which the bridge reads itself; the flag behind
    // it defaults to true.
    setAttributeFromLua(state, item, index, 3, optionalFlag(state, 4, true));
    return 0;
}

int setAttributeIx(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    const unsigned index = indexArgument(state, 2);
    // Runs before the value is touched, so a bad index raises an error and leaves the attribute
    // unchanged.
    checkAttributeIndex(state, item, index);
    setAttributeFromLua(state, item, index, 3, optionalFlag(state, 4, true));
    return 0;
}

int setRawArrayAttribute(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    const unsigned index = attributeIndexArgument(state, 2, item);
    // Same argument layout as setAttribute, but the value at 3 goes to the raw array path of the
    // bridge.
    setRawArrayAttributeFromLua(state, item, index, 3, optionalFlag(state, 4, true));
    return 0;
}

int setRawArrayAttributeIx(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    const unsigned index = indexArgument(state, 2);
    checkAttributeIndex(state, item, index);
    setRawArrayAttributeFromLua(state, item, index, 3, optionalFlag(state, 4, true));
    return 0;
}

int getAttribute(lua_State* state) {
    const ApiItem* item = checkItem(state, 1);
    // The bridge decides how many results it pushed, and that number must be handed on to Lua
    // unchanged.
    return pushAttribute(state, item, attributeIndexArgument(state, 2, item));
}

int getAttributeIx(lua_State* state) {
    const ApiItem* item = checkItem(state, 1);
    // With only the handle on the stack this reads attribute 0, the first one.
    return pushAttribute(state, item, optionalIndexArgument(state, 2));
}

int getRawArrayAttribute(lua_State* state) {
    const ApiItem* item = checkItem(state, 1);
    // Unlike pushAttribute, this call gives no result count, so the function returns a fixed 1.
    pushRawArrayAttribute(state, item, attributeIndexArgument(state, 2, item));
    return 1;
}

int getRawArrayAttributeIx(lua_State* state) {
    const ApiItem* item = checkItem(state, 1);
    pushRawArrayAttribute(state, item, optionalIndexArgument(state, 2));
    return 1;
}

int getAnimator(lua_State* state) {
    const ApiItem* item = checkItem(state, 1);
    return pushAnimator(state, item, attributeIndexArgument(state, 2, item));
}

int getAnimatorIx(lua_State* state) {
    const ApiItem* item = checkItem(state, 1);
    // The index is required here, whereas getAttributeIx lets it be left out.
    return pushAnimator(state, item, indexArgument(state, 2));
}

int setAnimator(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    // With false, argument 5 is read as the period.
    animate(state, item, attributeIndexArgument(state, 2, item), false);
    return 0;
}

int setAnimatorIx(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    animate(state, item, indexArgument(state, 2), false);
    return 0;
}

int setArrayAnimator(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    // With true, argument 5 is the number of times and the period follows at 6.
    animate(state, item, attributeIndexArgument(state, 2, item), true);
    return 0;
}

int setArrayAnimatorIx(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    animate(state, item, indexArgument(state, 2), true);
    return 0;
}

int clearAnimator(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    // Resolving the attribute raises an error for a bad argument before the animator is cleared.
    item->clearAnimIx(attributeIndexArgument(state, 2, item));
    return 0;
}

int clearAnimatorIx(lua_State* state) {
    ApiItem* item = checkItem(state, 1);
    item->clearAnimIx(indexArgument(state, 2));
    return 0;
}

int evaluate(lua_State* state) {
    checkItem(state, 1)->evaluate();
    return 0;
}

int deleteUnconnectedItems(lua_State* state) {
    checkItem(state, 1)->deleteUnconnectedItems();
    return 0;
}

}  // namespace Veltra::itemfunctions
