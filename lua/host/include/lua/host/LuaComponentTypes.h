// The GUI component types and event types of the Lua API (the enumerations componentType and eventType), and
// the names of the component types as componentType spells them, for texts that show a component (print,
// the API browser, log lines, default names): a plain table indexed by the value less one.
#pragma once

#include <cstdint>
#include <iterator>

namespace Veltra {

enum class LuaComponentType : int32_t {
    BITMAP = 1,
    BUTTON = 2,
    CHECK_BOX = 3,
    COLOUR_SWATCH = 4,
    COMBO_BOX = 5,
    GROUP = 6,
    LABEL = 7,
    NUMERIC_BOX = 8,
    PANEL_STACK = 9,
    PROGRESS_BAR = 10,
    SLIDER = 11,
    TABLE = 12,
    TABS = 13,
    TEXT_EDITOR = 14,
    TITLE_COMPONENT = 15,
    WINDOW = 16,
};

enum class LuaEventType : int32_t {
    BUTTON_CLICK = 1,
    MOUSE_DOUBLE_CLICK = 2,
    MOUSE_DOWN = 3,
    MOUSE_DRAG = 4,
    MOUSE_ENTER = 5,
    MOUSE_EXIT = 6,
    MOUSE_MOVE = 7,
    MOUSE_UP = 8,
    MOUSE_WHEEL_MOVE = 9,
    TAB_CHANGE = 10,
    TABLE_ROW_ORDER_CHANGE = 11,
    TABLE_ROW_SELECTION_CHANGE = 12,
    TEXT_EDITOR_RETURN = 13,
    VALUE_CHANGE = 14,
    WINDOW_CLOSE = 15,
    WINDOW_SHOW = 16,
};

inline constexpr const char* kComponentTypeNames[] = {
    "BITMAP", "BUTTON", "CHECK_BOX", "COLOUR_SWATCH", "COMBO_BOX", "GROUP", "LABEL", "NUMERIC_BOX",
    "PANEL_STACK", "PROGRESS_BAR", "SLIDER", "TABLE", "TABS", "TEXT_EDITOR", "TITLE_COMPONENT", "WINDOW",
};

// "BITMAP" for 1 up to "WINDOW" for 16; "UNKNOWN_COMPONENT" for any other value.
constexpr const char* componentTypeName(int type) {
    if (type < 1 || type > static_cast<int>(std::size(kComponentTypeNames))) return "UNKNOWN_COMPONENT";
    return kComponentTypeNames[type - 1];
}

}  // namespace Veltra
