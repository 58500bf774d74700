// The documentation initialiser: the modules of the Lua API with their descriptions and members, in the
// order in which they are registered. One static object runs it before main; each module's members follow
// its addModule, so no registration meets a missing module or enumeration.
#include "lua/host/LuaApiCatalogue.h"

#include "LuaApiEnumerations.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaTimer.h"

namespace Veltra {

namespace {

constexpr const char* kGridLayoutDescription =
    "Arranges it's child components into a resizable grid layout. The grid itself is not visible. The grid "
    "arranges cells in rows or columns. Cells can be empty or components can occupy multiple grid cells. Cells "
    "can also contain nested grids.\n\n"
    "The grid can grow beyond the size it was made with, but it never shrinks below it. A grid layout can only "
    "be added to a window through the window's \"gridLayout\" property.";

constexpr const char* kLunitDescription =
    "Provides the unit-test framework lunit, version 0.5, to scripts.\n\n"
    "This module lives in the global namespace, not under veltra: scripts call lunit directly.";

// Start-up appends the example script of the resource data file after the last line.
constexpr const char* kScriptGraphDescription =
    "This module contains functions specific to scripted node graphs. It is only available to the scripts "
    "embedded in such graphs.\n\n"
    "A graph script must return a Lua table, which the graph keeps until it is destroyed or loads another "
    "script. Callbacks are functions stored in that table under their callback names. The table gets a "
    "metatable referring to this module, so callbacks can write self:someFunction(...). Keys starting with "
    "\"on\" followed by a capital letter and keys starting with \"_\" are reserved.\n\n"
    "This is an example script showing the basic concepts:\n";

constexpr const char* kRenderJobGraphDescription =
    "The render job graph is a special type of script graph, with additional features to support us with the "
    "render functions(Eg: Batch render).\n\n"
    "Its render settings are saved with the project. VeltraRender comes with batch, daylight and turntable "
    "render-job scripts. A script writes the number of frames it renders into A_TOTAL_FRAMES and reads the "
    "folder of the rendered frames from A_OUTPUT_DIRECTORY.\n\n"
    "Besides the callbacks of a scripted graph a render-job script has four more: onIterate, "
    "onSaveRenderedFrame, onStartIteration and onFinishIteration.";

[[maybe_unused]] const int catalogueRegistered = (registerLuaApiCatalogue(), 0);

}  // namespace

void registerLuaApiCatalogue() {
    [[maybe_unused]] static const int registered = (addLuaApiCatalogue(LuaApiRegistry::instance()), 0);
}

void addLuaApiCatalogue(LuaApiRegistry& registry) {
    registry.addModule("veltra", "Global module that contains the Lua API for VeltraRender.");
    addMirroredEnumerations(registry);
    addVeltraEnumerations(registry);

    registry.addModule("benchmark", "functions only used by the Veltra benchmark");
    registry.addModule("changemanager", "Provides functionality to progagate changes in Veltra's node system.");
    registry.addModule("common", "Provides common functionality used everywhere in scripts.");

    registry.addModule("file", "Provides portable file system functionality.");

    registry.addModule("gridlayout", kGridLayoutDescription);

    registry.addModule("gui",
                       "Provides functionality to create user interfaces on top of Veltra.\n\n"
                       "This module cannot be used by scripted graphs.");
    addGuiComponentEnumerations(registry);
    addGuiDialogEnumerations(registry);

    registry.addModule("help", "Provides help functionality while developing Lua scripts for Veltra.");

    registry.addModule("image", "Provides functionality to create and manipulate images.");
    addImageEnumerations(registry);

    registry.addModule("apiinfo", "Provides functionality to get information about the API.");

    registry.addModule("lunit", kLunitDescription);
    registry.addModule("vec",
                       "Provides functionality for operations on 3D vectors. 3D vectors are stored and handled as "
                       "3D arrays.");
    registry.addModule("matrix",
                       "Provides functionality for operations on 3x4 matrices. 3x4 matrices are stored in row-major "
                       "order as a table of 3 rows, specified as 4-arrays each.");
    addMatrixEnumerations(registry);

    registry.addModule("node", "Provides functionality to manipulate Veltra's node system.");
    registry.addModule("nodegraph", "Provides functionality manipulate Veltra's node graphs.");

    registry.addModule("project",
                       "Functionality to manage Veltra projects.\n\n"
                       "Scripted graphs loaded as part of a project will always return properties from the "
                       "project which is being loaded. When importing a node graph into the current project, the  "
                       "referenced project will still be the current project");
    registry.addModule("render",
                       "Provides functionality to do rendering: configuring render devices (GPUs), modifying the "
                       "clay mode, starting and stopping the render engine and saving  render results as images to "
                       "disk.");
    registry.addModule("util", "Provides various handy utility functions.");
    registry.addModule("timer",
                       "Call functions after certain time-outs.\n\n"
                       "Timers can't run while other Lua code is running. Setting a timer is meaningful in these "
                       "situations:\n"
                       "  - standalone scripts can receive timer events during blocking function calls (such as "
                       "veltra.render.start or window:showWindow());\n"
                       "  - scripted graphs can receive timer events between onEvaluate calls.");
    registry.addFunction("timer", "create", &luaTimerCreate);
    registry.addFunction("timer", "start", &luaTimerStart);
    registry.addFunction("timer", "stop", &luaTimerStop);
    registry.addFunction("timer", "__gc", &luaTimerCollect);
    registry.addFunctionDoc("timer", "create",
                            "Creates a timer calling callback(...) every interval seconds; it starts when interval "
                            "is above 0.",
                            3, 1, "interval", "number", "Interval in seconds, or nil for a stopped timer.", "callback",
                            "function", "The function to call.", "...", "any", "Arguments for the callback.", "timer",
                            "timer", "The new timer.");
    registry.addFunctionDoc("timer", "start", "Starts the timer, or gives a running one a new interval.", 2, 0,
                            "self", "timer", "The timer.", "interval", "number", "Interval in seconds.");
    registry.addFunctionDoc("timer", "stop", "Stops the timer.", 1, 0, "self", "timer", "The timer.");

    registry.addModule("scriptgraph", kScriptGraphDescription);
    registry.addModule("renderjobgraph", kRenderJobGraphDescription);
}

}  // namespace Veltra
