// The module veltra.gridlayout: scripts build an invisible, resizable grid of components that a window uses
// as its layout. Cells are 1-based in Lua (X counts columns, Y rows) and 0-based in the grid; an optional
// integer left out or nil is passed on as -1, the grid's default.
#include <algorithm>

#include "lua/gui/LuaGridLayout.h"
#include "lua/gui/LuaGridLayoutProperties.h"
#include "lua/gui/LuaGuiModules.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaComponent.h"
#include "lua/host/LuaGuiToolkit.h"
#include "lua/modules/LuaImageModule.h"

namespace Veltra {

namespace gridlayoutmodule {
namespace {

// Binds the grid of a LuaGridLayout to Lua functions. A script calls startSetup(), fills the grid
// with components, spans, nested grids and elasticities, and closes with endSetup(), which gives
// the layout component the size of the grid. The functions in between convert their arguments
// first and then fetch the grid through gridInSetup(), so a bad argument or a call outside the
// setup phase raises a Lua error before the grid is changed. The size getters and inSetupPhase()
// work in either phase. Everything reaches scripts through the table kFunctions.
constexpr const char* kNotInSetup = "Grid is not in the setup phase.";

// A 1-based cell coordinate as the grid's 0-based one; 0 and 1 both name the first cell. A cell beyond the
// grid's bound raises the argument error before the grid is touched.
uint32_t checkCell(lua_State* state, int argument) {
    // The clamp takes in negative numbers as well: 3 becomes 2, while 1, 0 and -5 all become 0.
    const lua_Integer cell = std::max<lua_Integer>(luaL_checkinteger(state, argument) - 1, 0);
    // The comparison is made in lua_Integer, before the cast to 32 bits, so a huge number cannot
    // wrap round into a valid cell. The highest number a script can pass is kMaxLines itself,
    // which becomes kMaxLines - 1.
    if (cell >= static_cast<lua_Integer>(GridLayout::kMaxLines))
        luaL_argerror(state, argument, lua_pushfstring(state, "cell beyond %d", int(GridLayout::kMaxLines)));
    return static_cast<uint32_t>(cell);
}

// Only a missing argument or nil gives -1; a value that is no number, such as a table, raises an
// argument error.
int optionalInteger(lua_State* state, int argument) {
    return static_cast<int>(luaL_optinteger(state, argument, -1));
}

// Elasticity weights keep their fractions: 0.5 stays 0.5.
float checkElasticity(lua_State* state, int argument) {
    return static_cast<float>(luaL_checknumber(state, argument));
}

// luaL_error() does not return, so a caller that gets the reference can count on a grid in its
// setup phase.
GridLayout& gridInSetup(lua_State* state, LuaGridLayout* layout) {
    GridLayout& grid = layout->gridLayout();
    if (!grid.isInSetup()) luaL_error(state, kNotInSetup);
    return grid;
}

// The child's widget sized from its "width" and "height" properties and made a visible child of the layout.
juce::Component& placeChild(lua_State* state, LuaGridLayout* layout, LuaComponent* child) {
    const LuaGuiToolkit* toolkit = LuaGuiToolkit::installed();
    juce::Component* widget = toolkit != nullptr ? toolkit->widgetOf(*child) : nullptr;
    // Covers both a missing toolkit and a component without a widget. The error leaves the
    // function, so the pointer can be dereferenced below.
    if (widget == nullptr) luaL_error(state, "component has no widget");
    const LuaProperties& record = child->properties();
    widget->setSize(record.property("width").value().toInt(), record.property("height").value().toInt());
    // The layout becomes the widget's parent, replacing an earlier one, but does not own it: this
    // JUCE call takes a reference and leaves deletion to others.
    layout->addAndMakeVisible(*widget);
    return *widget;
}

int create(lua_State* state) {
    requireGuiDisplay(state);
    pushGridLayout(state, new LuaGridLayout());
    return 1;
}

int index(lua_State* state) {
    LuaGridLayout* layout = checkGridLayout(state, 1);
    // The record is built anew for each lookup, so it shows the grid as it is at that moment and
    // nothing has to be kept up to date.
    return indexPropertyRecord(state, LuaGridLayoutProperties(layout));
}

int startSetup(lua_State* state) {
    LuaGridLayout* layout = checkGridLayout(state, 1);
    // There is no gridInSetup() here, since this is the call that opens the phase.
    layout->gridLayout().startSetup(optionalInteger(state, 2), optionalInteger(state, 3), optionalInteger(state, 4),
                                    optionalInteger(state, 5));
    return 0;
}

int endSetup(lua_State* state) {
    LuaGridLayout* layout = checkGridLayout(state, 1);
    GridLayout& grid = gridInSetup(state, layout);
    grid.endSetup();
    // A changed size makes JUCE call LuaGridLayout::resized(), which runs the grid's update(). The
    // setup has to be closed by then, so this follows endSetup().
    layout->setSize(grid.width(), grid.height());
    return 0;
}

int add(lua_State* state) {
    LuaGridLayout* layout = checkGridLayout(state, 1);
    LuaComponent* child = checkComponent(state, 2);
    const uint32_t cellX = checkCell(state, 3), cellY = checkCell(state, 4);
    // Fetched before placeChild() runs, so that a call outside the setup phase neither resizes the
    // widget nor moves it to a new parent.
    GridLayout& grid = gridInSetup(state, layout);
    grid.add(placeChild(state, layout, child), cellX, cellY);
    return 0;
}

int addEmpty(lua_State* state) {
    LuaGridLayout* layout = checkGridLayout(state, 1);
    const uint32_t cellX = checkCell(state, 2), cellY = checkCell(state, 3);
    gridInSetup(state, layout).addEmpty(cellX, cellY);
    return 0;
}

int addSpan(lua_State* state) {
    LuaGridLayout* layout = checkGridLayout(state, 1);
    LuaComponent* child = checkComponent(state, 2);
    // The corners (1, 1) and (2, 3) of a script reach the grid as (0, 0) and (1, 2).
    const uint32_t minX = checkCell(state, 3), minY = checkCell(state, 4);
    const uint32_t maxX = checkCell(state, 5), maxY = checkCell(state, 6);
    GridLayout& grid = gridInSetup(state, layout);
    grid.addSpan(placeChild(state, layout, child), minX, minY, maxX, maxY);
    return 0;
}

int setRowElasticity(lua_State* state) {
    LuaGridLayout* layout = checkGridLayout(state, 1);
    // Rows and columns are numbered like cells, so row 2 of the script is row 1 of the grid.
    const uint32_t row = checkCell(state, 2);
    const float elasticity = checkElasticity(state, 3);
    gridInSetup(state, layout).setRowElasticity(row, elasticity);
    return 0;
}

int setColElasticity(lua_State* state) {
    LuaGridLayout* layout = checkGridLayout(state, 1);
    const uint32_t col = checkCell(state, 2);
    const float elasticity = checkElasticity(state, 3);
    gridInSetup(state, layout).setColElasticity(col, elasticity);
    return 0;
}

int setElasticityForAllRows(lua_State* state) {
    LuaGridLayout* layout = checkGridLayout(state, 1);
    const float elasticity = checkElasticity(state, 2);
    gridInSetup(state, layout).setElasticityForAllRows(elasticity);
    return 0;
}

int setElasticityForAllCols(lua_State* state) {
    LuaGridLayout* layout = checkGridLayout(state, 1);
    const float elasticity = checkElasticity(state, 2);
    gridInSetup(state, layout).setElasticityForAllCols(elasticity);
    return 0;
}

int startNestedGrid(lua_State* state) {
    LuaGridLayout* layout = checkGridLayout(state, 1);
    const uint32_t minX = checkCell(state, 2), minY = checkCell(state, 3);
    const uint32_t maxX = checkCell(state, 4), maxY = checkCell(state, 5);
    // The four corner numbers above are required, these are not: a script may stop after argument
    // 5, and the grid then gets -1 for each of them.
    const int borderX = optionalInteger(state, 6), borderY = optionalInteger(state, 7);
    const int paddingX = optionalInteger(state, 8), paddingY = optionalInteger(state, 9);
    gridInSetup(state, layout).startNestedGrid(minX, minY, maxX, maxY, borderX, borderY, paddingX, paddingY);
    return 0;
}

int endNestedGrid(lua_State* state) {
    LuaGridLayout* layout = checkGridLayout(state, 1);
    gridInSetup(state, layout).endNestedGrid();
    return 0;
}

int getWidth(lua_State* state) {
    lua_pushinteger(state, checkGridLayout(state, 1)->gridLayout().width());
    return 1;
}

int getHeight(lua_State* state) {
    lua_pushinteger(state, checkGridLayout(state, 1)->gridLayout().height());
    return 1;
}

int inSetupPhase(lua_State* state) {
    lua_pushboolean(state, checkGridLayout(state, 1)->gridLayout().isInSetup());
    return 1;
}

// The table lives as long as the program, which gridLayoutModuleFunctions() needs because it
// returns a span over these entries and not a copy. A new function can be called from scripts only
// once it has an entry here.
constexpr LuaModuleFunction kFunctions[] = {
    {"create", &create},
    {"__index", &index},
    {"startSetup", &startSetup},
    {"endSetup", &endSetup},
    {"add", &add},
    {"addEmpty", &addEmpty},
    {"addSpan", &addSpan},
    {"setRowElasticity", &setRowElasticity},
    {"setColElasticity", &setColElasticity},
    {"setElasticityForAllRows", &setElasticityForAllRows},
    {"setElasticityForAllCols", &setElasticityForAllCols},
    {"startNestedGrid", &startNestedGrid},
    {"endNestedGrid", &endNestedGrid},
    {"getWidth", &getWidth},
    {"getHeight", &getHeight},
    {"inSetupPhase", &inSetupPhase},
};

}  // namespace
}  // namespace gridlayoutmodule

std::span<const LuaModuleFunction> gridLayoutModuleFunctions() { return gridlayoutmodule::kFunctions; }

}  // namespace Veltra
