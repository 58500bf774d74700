// The component type names, indexed by the componentType value less one.
#include "lua/host/LuaComponentTypes.h"

#include <iterator>

namespace Veltra {

namespace {

constexpr const char* kComponentTypeNames[] = {
    "BITMAP",   "BUTTON",      "CHECK_BOX",    "COLOUR_SWATCH", "COMBO_BOX", "GROUP",
    "LABEL",    "NUMERIC_BOX", "PANEL_STACK",  "PROGRESS_BAR",  "SLIDER",    "TABLE",
    "TABS",     "TEXT_EDITOR", "TITLE_COMPONENT", "WINDOW",
};

}  // namespace

const char* componentTypeName(int type) {
    if (type < 1 || type > static_cast<int>(std::size(kComponentTypeNames))) return "UNKNOWN_COMPONENT";
    return kComponentTypeNames[type - 1];
}

}  // namespace Veltra
