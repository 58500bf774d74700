// The documentation initialiser: the modules of the Lua API with their descriptions and members, in the
// order in which they are registered. One static object runs it before main; each module's members follow
// its addModule, so no registration meets a missing module or enumeration.
#include "lua/host/LuaApiCatalogue.h"

#include "LuaApiEnumerations.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaTimer.h"

namespace Veltra {

namespace {

// Ends with an example script, which a test cuts out after the line "...shows it in a window:" and runs.
constexpr const char* kGridLayoutDescription =
    "Arranges it's child components into a resizable grid layout. The grid itself is not visible. The grid "
    "arranges cells in rows or columns. Cells can be empty or components can occupy multiple grid cells. Cells "
    "can also contain nested grids.\n\n"
    "A grid layout is set up between startSetup and endSetup: components are added to cells (counted from 1, "
    "column first), spans and nested grids are made, and the elasticity of rows and columns says how much of "
    "the extra space each takes when the grid grows. The grid can grow beyond the size it was made with, but it "
    "never shrinks below it. A grid layout can only be added to a window through the window's \"gridLayout\" "
    "property.\n\n"
    "This script builds a grid with a title and two buttons and shows it in a window:\n\n"
    "local gui = veltra.gui\n"
    "local window\n"
    "local title = gui.create{type = gui.componentType.TITLE_COMPONENT, text = \"Keep the changes?\",\n"
    "                         width = 220, height = 24}\n"
    "local yes = gui.create{type = gui.componentType.BUTTON, text = \"Yes\", width = 100, height = 30,\n"
    "                       callback = function() window:closeWindow(true) end}\n"
    "local no = gui.create{type = gui.componentType.BUTTON, text = \"No\", width = 100, height = 30,\n"
    "                      callback = function() window:closeWindow(false) end}\n"
    "local grid = veltra.gridlayout.create()\n"
    "grid:startSetup()\n"
    "grid:addSpan(title, 1, 1, 2, 1)\n"
    "grid:add(yes, 1, 2)\n"
    "grid:add(no, 2, 2)\n"
    "grid:setElasticityForAllCols(1)\n"
    "grid:setRowElasticity(1, 0)\n"
    "grid:endSetup()\n"
    "window = gui.create{type = gui.componentType.WINDOW, text = \"Grid layout\", gridLayout = grid,\n"
    "                    width = grid:getWidth(), height = grid:getHeight()}\n"
    "print(\"answer:\", window:showWindow())\n";

// One paragraph per assert function; each starts with the function's call form.
constexpr const char* kLunitDescription =
    "Provides the unit-test framework lunit, version 0.5, to scripts.\n\n"
    "This module lives in the global namespace, not under veltra: test scripts use the global table lunit. "
    "veltra.lunit.runTests() runs every test case the script has defined and reports the results.\n\n"
    "A test case is a module made with module(\"name\", lunit.testcase, package.seeall) (or a table given to "
    "lunit.testcase). Its functions whose names begin or end with \"test\" are the tests. A function setup runs "
    "before each test and a function teardown after it. A test fails at the first failed assertion; an error "
    "raised by the test counts as an error rather than a failure. Every assert function returns its actual "
    "argument when it passes. The optional msg is added to the failure message.\n\n"
    "fail(msg): always fails with the message.\n\n"
    "assert_true(actual, [msg]): fails unless actual is true.\n\n"
    "assert_false(actual, [msg]): fails unless actual is false.\n\n"
    "assert_equal(expected, actual, [msg]): fails unless expected == actual.\n\n"
    "assert_not_equal(unexpected, actual, [msg]): fails when unexpected == actual.\n\n"
    "assert_match(pattern, actual, [msg]): fails unless the string actual matches the Lua pattern.\n\n"
    "assert_not_match(pattern, actual, [msg]): fails when the string actual matches the Lua pattern.\n\n"
    "assert_nil(actual, [msg]): fails unless actual is nil.\n\n"
    "assert_not_nil(actual, [msg]): fails when actual is nil.\n\n"
    "assert_boolean(actual, [msg]): fails unless actual is a boolean.\n\n"
    "assert_not_boolean(actual, [msg]): fails when actual is a boolean.\n\n"
    "assert_number(actual, [msg]): fails unless actual is a number.\n\n"
    "assert_not_number(actual, [msg]): fails when actual is a number.\n\n"
    "assert_string(actual, [msg]): fails unless actual is a string.\n\n"
    "assert_not_string(actual, [msg]): fails when actual is a string.\n\n"
    "assert_table(actual, [msg]): fails unless actual is a table.\n\n"
    "assert_not_table(actual, [msg]): fails when actual is a table.\n\n"
    "assert_function(actual, [msg]): fails unless actual is a function.\n\n"
    "assert_not_function(actual, [msg]): fails when actual is a function.\n\n"
    "assert_thread(actual, [msg]): fails unless actual is a thread (a coroutine).\n\n"
    "assert_not_thread(actual, [msg]): fails when actual is a thread.\n\n"
    "assert_userdata(actual, [msg]): fails unless actual is a userdata.\n\n"
    "assert_not_userdata(actual, [msg]): fails when actual is a userdata.\n\n"
    "assert_error([msg], func): calls func and fails unless it raises an error.\n\n"
    "assert_error_match([msg], pattern, func): calls func and fails unless it raises an error whose message "
    "matches the Lua pattern.\n\n"
    "assert_pass([msg], func): calls func and fails when it raises an error.";

// Start-up appends the example script of the resource data file after the last line.
constexpr const char* kScriptGraphDescription =
    "This module contains functions specific to scripted node graphs. It is only available to the scripts "
    "embedded in such graphs.\n\n"
    "A graph script must return a Lua table, which the graph keeps until it is destroyed or loads another "
    "script. Callbacks are functions stored in that table under their callback names. The table gets a "
    "metatable referring to this module, so callbacks can write self:someFunction(...). Keys starting with "
    "\"on\" followed by a capital letter and keys starting with \"_\" are reserved.\n\n"
    "This is an example script showing the basic concepts:\n";

// Adjacent literals are joined with nothing between them, so a piece that breaks inside a sentence
// must end in its own space: "support us with the " runs straight into "render functions".
// Paragraphs come from the two newlines written at the end of a piece, and the last piece has
// none.
constexpr const char* kRenderJobGraphDescription =
    "The render job graph is a special type of script graph, with additional features to support us with the "
    "render functions(Eg: Batch render).\n\n"
    "Its render settings are saved with the project. VeltraRender comes with batch, daylight and turntable "
    "render-job scripts. A script writes the number of frames it renders into A_TOTAL_FRAMES and reads the "
    "folder of the rendered frames from A_OUTPUT_DIRECTORY.\n\n"
    "Besides the callbacks of a scripted graph a render-job script has four more: onIterate, "
    "onSaveRenderedFrame, onStartIteration and onFinishIteration.";

// The call returns void, so the comma operator drops its result and gives the int its 0; the
// variable exists for the side effect of its initialiser. The call is not a constant expression,
// so it runs at start-up and not at compile time. The anonymous namespace keeps the name local to
// this translation unit.
[[maybe_unused]] const int catalogueRegistered = (registerLuaApiCatalogue(), 0);

}  // namespace

// Another static initialiser that needs the catalogue may call this itself. Whichever call comes
// first fills the registry; later ones, including the one made for catalogueRegistered, find the
// work done and return.
void registerLuaApiCatalogue() {
    // A function-local static is initialised on the first pass through this line, and concurrent
    // callers wait until that is finished. If the initialiser throws, the static counts as
    // uninitialised and the next call runs it again. addLuaApiCatalogue must not lead back here,
    // because re-entering the initialisation of the same static is undefined behaviour.
    [[maybe_unused]] static const int registered = (addLuaApiCatalogue(LuaApiRegistry::instance()), 0);
}

// Fills whichever registry it is given and keeps no record of having run; the once-only guard sits
// in registerLuaApiCatalogue. Most modules get just a description here, some also get
// enumerations, and timer is the one that gets functions. A new enumeration or function has to be
// placed after the addModule call of the module it names.
void addLuaApiCatalogue(LuaApiRegistry& registry) {
    // Has to come first: the next two calls file their enumerations under "veltra", and so does
    // addImageEnumerations further down. Modules are registered under their bare names, such as
    // "gui", although scripts reach them as veltra.gui.
    registry.addModule("veltra", "Global module that contains the Lua API for VeltraRender.");
    // Adds the six enumerations whose entries come from the name tables of the node system, such
    // as nodeType and pinId. The call after it adds those whose names and numbers are written out
    // by hand.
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
    // Repeats componentType and eventType under "gui", from the same value arrays that
    // addVeltraEnumerations has already registered under "veltra". A script may therefore write
    // gui.componentType.BUTTON, as the grid layout example does.
    addGuiComponentEnumerations(registry);
    // The dialog enumerations of "gui" have their own value arrays, because their names differ
    // from those under "veltra": BUTTON_DIALOG here stands beside BUTTON there, both with the
    // number 1.
    addGuiDialogEnumerations(registry);

    registry.addModule("help", "Provides help functionality while developing Lua scripts for Veltra.");

    registry.addModule("image", "Provides functionality to create and manipulate images.");
    // The enumeration added here, channels, names "veltra" as its module and not "image". The call
    // therefore depends on the very first addModule, and scripts find the enumeration beside the
    // general ones.
    addImageEnumerations(registry);

    registry.addModule("apiinfo", "Provides functionality to get information about the API.");

    // The assert functions are documented as paragraphs of this description and not through
    // addFunctionDoc, so a change to one of them has to be made in the text of kLunitDescription.
    registry.addModule("lunit", kLunitDescription);
    registry.addModule("vec",
                       "Provides functionality for operations on 3D vectors. 3D vectors are stored and handled as "
                       "3D arrays.");
    registry.addModule("matrix",
                       "Provides functionality for operations on 3x4 matrices. 3x4 matrices are stored in row-major "
                       "order as a table of 3 rows, specified as 4-arrays each.");
    // rotationOrder is filed under "matrix" itself, so this call cannot move above the addModule
    // for that module.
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
    // A function takes two registrations: addFunction supplies the native implementation and
    // addFunctionDoc, below, the text. They are tied together by the module and function name
    // alone, so a renamed function has to be changed in both places.
    registry.addFunction("timer", "create", &luaTimerCreate);
    registry.addFunction("timer", "start", &luaTimerStart);
    registry.addFunction("timer", "stop", &luaTimerStop);
    // "__gc" is the metamethod name under which Lua's collector looks for a userdata's finaliser.
    // It is an entry for the collector and not one that scripts are expected to call, yet it is
    // registered and documented like the other three.
    registry.addFunction("timer", "__gc", &luaTimerCollect);
    // The two numbers count the parameters and the return values. After them come three strings
    // for each: name, type and description, parameters first. Here 3 and 1 call for four triples,
    // or twelve strings: seconds, callback, "..." and then the returned timer. Adding a parameter
    // means raising the first number along with adding its triple.
    registry.addFunctionDoc("timer", "create",
                            "Creates a timer calling callback(...) every seconds seconds; it starts when seconds is "
                            "above 0.",
                            3, 1, "seconds", "number", "Interval in seconds, or nil for a stopped timer.", "callback",
                            "function", "The function to call.", "...", "multi", "Arguments for the callback.", "timer",
                            "timer", "The new timer.");
    // With 2 and 0 there are two triples, both parameters, and no return value. The timer comes
    // first because scripts pass it as the object of the call.
    registry.addFunctionDoc("timer", "start", "Starts the timer, or gives a running one a new interval.", 2, 0,
                            "timer", "timer", "The timer.", "seconds", "number", "Interval in seconds.");
    registry.addFunctionDoc("timer", "stop", "Stops the timer.", 1, 0, "timer", "timer", "The timer.");
    registry.addFunctionDoc("timer", "__gc", "Destroys the native timer (which stops it) when it is collected.", 1, 0,
                            "timer", "timer", "The timer userdata.");

    // This description ends in a colon and a newline, since the example script is joined on behind
    // it. Text added after that last line would come between the announcement and the script.
    registry.addModule("scriptgraph", kScriptGraphDescription);
    registry.addModule("renderjobgraph", kRenderJobGraphDescription);
}

}  // namespace Veltra
