// The documentation of "gui" and "gridlayout": the prototypes of their property records and the texts of
// their functions. Components and grid layouts are the first argument of the functions that act on them, so
// scripts may call those as methods (window:showWindow()).
#include "LuaGuiModuleDocs.h"

#include "lua/gui/LuaBitmap.h"
#include "lua/gui/LuaButton.h"
#include "lua/gui/LuaButtonDialogProperties.h"
#include "lua/gui/LuaCheckBox.h"
#include "lua/gui/LuaColourSwatch.h"
#include "lua/gui/LuaComboBox.h"
#include "lua/gui/LuaDialogProperties.h"
#include "lua/gui/LuaFileDialogProperties.h"
#include "lua/gui/LuaGridLayoutProperties.h"
#include "lua/gui/LuaGroupProperties.h"
#include "lua/gui/LuaLabel.h"
#include "lua/gui/LuaNumericBox.h"
#include "lua/gui/LuaPanelStack.h"
#include "lua/gui/LuaProgressBar.h"
#include "lua/gui/LuaSlider.h"
#include "lua/gui/LuaTable.h"
#include "lua/gui/LuaTabs.h"
#include "lua/gui/LuaTextEditor.h"
#include "lua/gui/LuaWindowProperties.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaComponentProperties.h"

namespace Veltra {

// Registers the documentation of both modules in two passes: the property records first, then the
// function texts. The catalogue calls this function, adds the native functions, and only then
// calls addGuiFunctionDocs, so each text arrives after the function it describes. Records are real
// instances, so their names, texts and start values come from the same constructors scripts depend
// on. Function texts are written by hand and must be kept in step with the code they describe.
void addGuiRecordDocs(LuaApiRegistry& registry) {
    registry.addProperties("gridlayout", "PROPS_GRID_LAYOUT", "Properties of a grid layout.",
                           new LuaGridLayoutProperties(nullptr));

    const char* g = "gui";
    // The value -1 lies outside the 1 to 16 that create accepts, so this record stands for no kind
    // that can be made.
    registry.addProperties(g, "PROPS_GUI_COMPONENT", "Generic properties that are valid for each component.",
                           new LuaComponentProperties(-1));
    registry.addProperties(g, "PROPS_GUI_BUTTON", "Properties for a button.", new LuaButtonProperties());
    registry.addProperties(g, "PROPS_GUI_CHECK_BOX", "Properties for a check box.", new LuaCheckBoxProperties());
    registry.addProperties(g, "PROPS_GUI_COMBO_BOX", "Properties for a combo box.", new LuaComboBoxProperties());
    // This instance gets its entries from the group's own constructor, so changing a text or start
    // value there changes what is registered here, with no second edit.
    registry.addProperties(g, "PROPS_GUI_GROUP", "Properties for a group.", new LuaGroupProperties());
    registry.addProperties(g, "PROPS_GUI_BITMAP", "Properties for a bitmap.", new LuaBitmapProperties());
    registry.addProperties(g, "PROPS_GUI_LABEL", "Properties for a label.", new LuaLabelProperties());
    registry.addProperties(g, "PROPS_GUI_PROGRESS_BAR", "Properties for a progress bar.",
                           new LuaProgressBarProperties());
    registry.addProperties(g, "PROPS_GUI_SLIDER", "Properties for a slider.", new LuaSliderProperties());
    // This constant has no GUI_ in its name, and neither do the dialog and numeric box ones, so a
    // search for PROPS_GUI_ doesn't find every record.
    registry.addProperties(g, "PROPS_TEXT_EDITOR", "Properties for a text editor.", new LuaTextEditorProperties());
    registry.addProperties(g, "PROPS_GUI_TABLE", "Properties for a table.", new LuaTableProperties());
    registry.addProperties(g, "PROPS_GUI_WINDOW", "Properties for a window.", new LuaWindowProperties());
    registry.addProperties(g, "PROPS_GUI_COLOUR_SWATCH", "Properties for a colour swatch.",
                           new LuaColourSwatchProperties());
    // showDialog makes only the two records that follow, for types 1 and 2; this one documents the
    // generic dialog properties.
    registry.addProperties(g, "PROPS_DIALOG", "Generic properties applicable to every dialog.",
                           new LuaDialogProperties());
    registry.addProperties(g, "PROPS_BUTTON_DIALOG", "Properties for a button dialog.",
                           new LuaButtonDialogProperties());
    registry.addProperties(g, "PROPS_FILE_DIALOG", "Properties for a file dialog.", new LuaFileDialogProperties());
    registry.addProperties(g, "PROPS_GUI_TABS", "Properties for a tabbed component.", new LuaTabsProperties());
    registry.addProperties(g, "PROPS_GUI_PANEL_STACK", "Properties for a panel stack.",
                           new LuaPanelStackProperties());
    registry.addProperties(g, "PROPS_NUMERIC_BOX", "Properties for a numeric box.", new LuaNumericBoxProperties());
}

namespace {

// In each call the two numbers count the described arguments and results. Name, type and text
// follow for each, arguments first, so the number of triples must equal the sum of the counts.
void addGridLayoutDocs(LuaApiRegistry& registry) {
    const char* m = "gridlayout";
    const char* grid = "The grid layout.";
    registry.addFunctionDoc(m, "create", "Creates a new grid layout.", 0, 1, "gridlayout", "gridlayout",
                            "The new grid layout.");
    // Counts 2 and 1 call for three triples: the grid and the name as arguments, then the value as
    // result. The grid counts as an argument even when the script writes grid:name().
    registry.addFunctionDoc(m, "__index", "Reads a property (PROPS_GRID_LAYOUT) or a function of the grid layout.",
                            2, 1, "gridlayout", "gridlayout", grid, "name", "string", "Name of the property.",
                            "value", "multi", "The value, or nil for an unknown name.");
    // The 5 covers the grid and four optional numbers, so it describes the longest call, not the
    // shortest. As negative values take the defaults, startSetup(-1, 4) sets only the vertical
    // border.
    registry.addFunctionDoc(m, "startSetup",
                            "Starts the setup phase. Negative or missing borders and paddings take the defaults.", 5,
                            0, "gridlayout", "gridlayout", grid, "borderX", "integer",
                            "Horizontal border in pixels (optional).", "borderY", "integer",
                            "Vertical border in pixels (optional).", "paddingX", "integer",
                            "Horizontal space between cells in pixels (optional).", "paddingY", "integer",
                            "Vertical space between cells in pixels (optional).");
    registry.addFunctionDoc(m, "endSetup", "Ends the setup phase and sizes the grid layout to the grid.", 1, 0,
                            "gridlayout", "gridlayout", grid);
    // Cells count from 1, column before row: cellX 2 with cellY 1 is the second cell of the first
    // row.
    registry.addFunctionDoc(m, "add", "Adds a component to a cell (cells count from 1). Only during setup.", 4, 0,
                            "gridlayout", "gridlayout", grid, "child", "component", "The component to add.",
                            "cellX", "integer", "Column of the cell.", "cellY", "integer", "Row of the cell.");
    registry.addFunctionDoc(m, "addEmpty", "Leaves a cell empty. Only during setup.", 3, 0, "gridlayout",
                            "gridlayout", grid, "cellX", "integer", "Column of the cell.", "cellY", "integer",
                            "Row of the cell.");
    // Both corners are named as first and last, so the range includes them: columns 1 to 2 in row
    // 1 cover two cells. The order is column, row, column, row.
    registry.addFunctionDoc(m, "addSpan", "Adds a component that spans a range of cells. Only during setup.", 6, 0,
                            "gridlayout", "gridlayout", grid, "child", "component", "The component to add.",
                            "minCellX", "integer", "First column.", "minCellY", "integer", "First row.",
                            "maxCellX", "integer", "Last column.", "maxCellY", "integer", "Last row.");
    // The number is a row index, not a height, and counts from 1 like the cells. An elasticity of
    // 0 leaves the row as it is when the grid grows.
    registry.addFunctionDoc(m, "setRowElasticity",
                            "Sets how much of the extra height a row takes when the grid grows. Only during setup.",
                            3, 0, "gridlayout", "gridlayout", grid, "rowIx", "integer", "The row, counted from 1.",
                            "elasticity", "number", "The elasticity (0 keeps the row's height).");
    registry.addFunctionDoc(m, "setColElasticity",
                            "Sets how much of the extra width a column takes when the grid grows. Only during "
                            "setup.",
                            3, 0, "gridlayout", "gridlayout", grid, "colIx", "integer",
                            "The column, counted from 1.", "elasticity", "number",
                            "The elasticity (0 keeps the column's width).");
    registry.addFunctionDoc(m, "setElasticityForAllRows", "Sets the elasticity of every row. Only during setup.", 2,
                            0, "gridlayout", "gridlayout", grid, "elasticity", "number", "The elasticity.");
    registry.addFunctionDoc(m, "setElasticityForAllCols", "Sets the elasticity of every column. Only during setup.",
                            2, 0, "gridlayout", "gridlayout", grid, "elasticity", "number", "The elasticity.");
    // Nine arguments are the grid, four for the cell range and four optional spacings. Calls after
    // this one address the nested grid until endNestedGrid, so a pair left open would send later
    // cells to the wrong grid.
    registry.addFunctionDoc(m, "startNestedGrid",
                            "Starts a grid nested in a range of cells; later calls set up the nested grid. Only "
                            "during setup.",
                            9, 0, "gridlayout", "gridlayout", grid, "minCellX", "integer", "First column.",
                            "minCellY", "integer", "First row.", "maxCellX", "integer", "Last column.", "maxCellY",
                            "integer", "Last row.", "borderX", "integer", "Horizontal border (optional).",
                            "borderY", "integer", "Vertical border (optional).", "paddingX", "integer",
                            "Horizontal padding (optional).", "paddingY", "integer", "Vertical padding (optional).");
    registry.addFunctionDoc(m, "endNestedGrid", "Ends the nested grid. Only during setup.", 1, 0, "gridlayout",
                            "gridlayout", grid);
    // The single argument is the grid and the single result the width, hence two triples;
    // getHeight has the same shape.
    registry.addFunctionDoc(m, "getWidth", "Returns the width of the grid in pixels.", 1, 1, "gridlayout",
                            "gridlayout", grid, "width", "integer", "Width in pixels.");
    registry.addFunctionDoc(m, "getHeight", "Returns the height of the grid in pixels.", 1, 1, "gridlayout",
                            "gridlayout", grid, "height", "integer", "Height in pixels.");
    registry.addFunctionDoc(m, "inSetupPhase", "Tells whether the grid layout is in its setup phase.", 1, 1,
                            "gridlayout", "gridlayout", grid, "inSetup", "boolean",
                            "True between startSetup and endSetup.");
}

// The names here match the rows of the gui function table one for one, metamethods included. A
// function added there needs a text here under exactly the same name.
void addGuiDocs(LuaApiRegistry& registry) {
    const char* m = "gui";
    const char* component = "The component.";
    registry.addFunctionDoc(m, "create",
                            "Creates a component; the key \"type\" (veltra.gui.componentType) picks its kind, the "
                            "other keys are its properties (PROPS_GUI_*).",
                            1, 1, "properties", "table", "Properties of the component, with at least \"type\".",
                            "component", "component", "The new component.");
    // Lua tries __eq only when both operands are tables or both are userdata and they aren't
    // already the same object, so comparing a component with a number gives false without reaching
    // it.
    registry.addFunctionDoc(m, "__eq", "Tells whether two values stand for the same component.", 2, 1, "component",
                            "component", component, "other", "component", "The other component.", "equal",
                            "boolean", "True for the same component.");
    // The boolean is what setProperties returned, so a script has to test it: a refusal raises no
    // error here, unlike in create.
    registry.addFunctionDoc(m, "updateProperties",
                            "Changes the properties given in the table; unknown and read-only keys are skipped.", 2,
                            1, "component", "component", component, "properties", "table", "The new properties.",
                            "valid", "boolean", "Whether the component accepted the properties.");
    registry.addFunctionDoc(m, "__index", "Reads a property (or a function of the module) of the component.", 2, 1,
                            "component", "component", component, "key", "string", "Name of the property.", "value",
                            "multi", "The value, or nil for an unknown key.");
    // A write that fails raises an error instead of returning a flag; a boolean used as key, for
    // example, ends in "No such key".
    registry.addFunctionDoc(m, "__newindex", "Writes a property of the component.", 3, 0, "component", "component",
                            component, "key", "string", "Name of the property.", "value", "multi",
                            "The new value.");
    registry.addFunctionDoc(m, "getProperties", "Returns all properties of the component.", 1, 1, "component",
                            "component", component, "properties", "table", "The component's properties.");
    // The single "..." result stands for any number of values: after closeWindow(1, "x") the call
    // returns two, and after closeWindow() none.
    registry.addFunctionDoc(m, "showWindow",
                            "Shows a window modally and blocks until it is closed; returns the values given to "
                            "closeWindow.",
                            1, 1, "window", "component", "The window.", "...", "multi",
                            "The values given to closeWindow, none when the user closed the window.");
    // The 2 counts the window and the "..." entry, not a required minimum; a call with the window
    // alone is valid and hands back no values.
    registry.addFunctionDoc(m, "closeWindow", "Closes a visible window; showWindow returns the further arguments.",
                            2, 0, "window", "component", "The window.", "...", "multi",
                            "Values returned by showWindow.");
    // The function treats a negative time as 0. A callback error kept during the loop is raised
    // from this call once the loop has ended.
    registry.addFunctionDoc(m, "dispatchGuiEvents",
                            "Runs the message loop for a while, so event, timer and render callbacks can run.", 1, 0,
                            "timeout", "integer", "Time to run, in milliseconds.");
    // The function passes the number on without limiting it, so staying between 0 and 1 is up to
    // the script.
    registry.addFunctionDoc(m, "updateStatus", "Shows a message, and a progress bar when given, in the status bar.",
                            2, 0, "message", "string", "The message.", "progress", "number",
                            "Progress from 0 to 1 (optional; without it no progress is shown).");
    // The answer is in the returned table, which is pushed from the dialog's record after it
    // closes, so scripts should read the result there.
    registry.addFunctionDoc(m, "showDialog",
                            "Shows a message or file dialog modally (\"type\" is a veltra.gui.dialogType) and returns "
                            "its properties with the answer in \"result\".",
                            1, 1, "properties", "table",
                            "PROPS_BUTTON_DIALOG or PROPS_FILE_DIALOG, with at least \"type\".", "result", "table",
                            "The dialog's properties with the user's answer.");
    // An argument that isn't a table is ignored and gives an empty property table. The initial
    // values are copied one level deep, so later writes to the original table don't show up.
    registry.addFunctionDoc(m, "createPropertyTable",
                            "Creates a property table: a table whose keys can be bound to component properties.", 1,
                            1, "values", "table", "Initial keys and values (optional).", "propertyTable", "table",
                            "The new property table.");
    // The component's value wins at the moment of binding: if the key holds "a" and the property
    // "b", both are "b" afterwards. A binding the environment refuses as a duplicate raises an
    // error.
    registry.addFunctionDoc(m, "bind",
                            "Binds a property of a component to a key of a property table: writing either changes "
                            "the other.",
                            5, 0, "component", "component", component, "propertyName", "string",
                            "The bindable property.", "propertyTable", "table",
                            "A table made by veltra.gui.createPropertyTable.", "dataKey", "string",
                            "The key of the property table.", "callback", "function",
                            "Called as callback(dataKey, value) when the user changes the property (optional).");
}

}  // namespace

// Both helpers only add texts under their own module name, so their order relative to each other
// doesn't matter.
void addGuiFunctionDocs(LuaApiRegistry& registry) {
    addGridLayoutDocs(registry);
    addGuiDocs(registry);
}

}  // namespace Veltra
