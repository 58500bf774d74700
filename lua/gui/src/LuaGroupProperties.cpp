// The record of a scriptable group with its documentation texts.
#include "lua/gui/LuaGroupProperties.h"

#include "lua/host/LuaComponentTypes.h"

namespace Veltra {

// Describes a group to scripts as a record of eight named properties, each with a text and a start
// value. The base constructor receives the GROUP type first, then the entries are added under the
// names scripts use as keys.
LuaGroupProperties::LuaGroupProperties()
    : LuaComponentContainerProperties(static_cast<int32_t>(LuaComponentType::GROUP)) {
    using Property = LuaProperties::Property;
    addProperty("text", Property(true, "Text to add on the top of the group outline.", LuaValue("OutlineText")));
    addProperty("rows", Property(true, "Number of rows in the group grid.", LuaValue(int32_t{0})));
    addProperty("cols", Property(true, "Number of colums in the group grid.", LuaValue(int32_t{0})));
    addProperty("border", Property(true, "Flag indicating if we should show a border.", LuaValue(true)));
    addProperty("debug", Property(true, "If true, debug outlines are drawn.", LuaValue(false)));
    addProperty("centre", Property(true, "If true it will center each component in the cell", LuaValue(false)));
    // The array starts with no entries but a fixed element type. By the text, {4} pads both
    // directions and {4, 2} pads 4 horizontally and 2 vertically.
    addProperty("padding", Property(true, "Padding in each cell, given as {horizontal, vertical} or {all}.",
                                    LuaValueArray(0, LuaValue::INTEGER)));
    // The four-number form starts at the right edge, so {1, 2, 3, 4} means left 3 and top 4.
    addProperty("inset", Property(true,
                                  "Padding around the edge of this group, given as {right, bottom, left, top}, "
                                  "{horizontal, vertical} or {all}.",
                                  LuaValueArray(0, LuaValue::INTEGER)));
}

}  // namespace Veltra
