// The native functions that the node and nodegraph modules share: they take any item (node or graph) as
// their first argument and work on its record, attributes and animators.
#pragma once

#include <lua.hpp>

namespace Veltra::itemfunctions {

int updateProperties(lua_State* state);
int getProperties(lua_State* state);
int index(lua_State* state);
int newIndex(lua_State* state);
int getAttributeCount(lua_State* state);
int getAttributeInfo(lua_State* state);
int getAttributeInfoIx(lua_State* state);
int copyAttributeFrom(lua_State* state);
int copyAttributeFromIx(lua_State* state);
int clearAttribute(lua_State* state);
int clearAttributeIx(lua_State* state);
int setAttribute(lua_State* state);
int setAttributeIx(lua_State* state);
int setRawArrayAttribute(lua_State* state);
int setRawArrayAttributeIx(lua_State* state);
int getAttribute(lua_State* state);
int getAttributeIx(lua_State* state);
int getRawArrayAttribute(lua_State* state);
int getRawArrayAttributeIx(lua_State* state);
int getAnimator(lua_State* state);
int getAnimatorIx(lua_State* state);
int setAnimator(lua_State* state);
int setAnimatorIx(lua_State* state);
int setArrayAnimator(lua_State* state);
int setArrayAnimatorIx(lua_State* state);
int clearAnimator(lua_State* state);
int clearAnimatorIx(lua_State* state);
int evaluate(lua_State* state);
int deleteUnconnectedItems(lua_State* state);

}  // namespace Veltra::itemfunctions
