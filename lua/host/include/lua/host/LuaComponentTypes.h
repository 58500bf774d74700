// The names of the GUI component types as the enumeration componentType spells them, for texts that show a
// component (print, the API browser, log lines): a plain table indexed by the value less one.
#pragma once

#include <iterator>

namespace Veltra {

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
