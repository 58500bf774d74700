// What the enum editors share: the combo box ids of enum values and back, the snapping of a number to the
// declared values, and the pop-up menu tree of an enum's values.
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class EnumPinInfo;

// id = value + 1 for values of 0 and above, the value itself for negative ones (id 0 selects nothing).
inline int enumItemId(int32_t value) { return value >= 0 ? value + 1 : value; }
inline int32_t enumValueOfId(int id) { return id > 0 ? id - 1 : id; }
// The smallest declared value not below v; above them all the largest; without values the default.
int32_t snapEnumValue(const EnumPinInfo& info, double v);
// Submenus per category (by name), then the level's values, each showing the last part of its label path.
juce::PopupMenu buildEnumPopupMenu(const EnumPinInfo& info);

}  // namespace Veltra
