// The record of a scriptable grid layout with its documentation texts.
#include "lua/gui/LuaGridLayoutProperties.h"

#include "lua/gui/LuaGridLayout.h"

namespace Veltra {

// Copies the grid's pixel size and its column and row counts into properties, which makes a record
// a snapshot that does not follow later changes of the grid.
LuaGridLayoutProperties::LuaGridLayoutProperties(const LuaGridLayout* layout) {
    // A null layout is allowed: the four values are then 0, and the names and descriptions are
    // still available.
    const GridLayout* grid = layout != nullptr ? &layout->gridLayout() : nullptr;
    const auto readOnly = [](const char* description, int value) {
        return LuaProperties::Property(false, description, LuaValue(int32_t{value}));
    };
    addProperty("width", readOnly("Horizontal size of the grid layout in pixels.", grid ? grid->width() : 0));
    addProperty("height", readOnly("Vertical size of the grid layout in pixels.", grid ? grid->height() : 0));
    addProperty("columnCount", readOnly("Number of columns in the top-level grid.", grid ? grid->numCols() : 0));
    addProperty("rowCount", readOnly("Number of rows in the top-level grid.", grid ? grid->numRows() : 0));
}

}  // namespace Veltra
