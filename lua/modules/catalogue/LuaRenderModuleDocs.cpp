// The documentation of the module "render": its property-record types and its 28 native functions.
// Registered once before main, after the catalogue that makes the module.
#include "lua/host/LuaApiCatalogue.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaRenderRecords.h"
#include "lua/modules/LuaRenderModule.h"

namespace Veltra {
namespace {

// Registers the property tables, the functions and the help texts of the render module. The
// initializer of renderModuleRegistered starts the work, and addRenderModuleDocs then runs the
// three steps in order: records, native functions, function texts. Records and function texts are
// linked only by type names such as PROPS_RENDER_START, which are plain strings, so renaming a
// record means changing its name in both places; the compiler does not notice a mismatch.
void addRenderRecordDocs(LuaApiRegistry& registry) {
    // Each record is registered with an instance of its class, built from simple starting values.
    // The raw pointer is handed over and not kept here, so this function neither reuses nor
    // deletes the object.
    registry.addProperties("render", "PROPS_RENDER_PASS_EXPORT", "Table with render pass export information.",
                           new LuaRenderPassResultExportInfo(0, "main"));
    registry.addProperties("render", "PROPS_RENDER_PASS_INFO", "Table with information about a render pass.",
                           new LuaRenderPassInfo(0));
    // No render result exists at this point, so the statistics are built from a null pointer. The
    // constructor therefore has to accept null.
    registry.addProperties("render", "PROPS_RENDER_RESULT_STATISTICS", "Table with render statistics.",
                           new LuaRenderResultStatistics(nullptr));
    registry.addProperties("render", "PROPS_RENDER_REGION", "Table representing a render region.",
                           new LuaRenderRegion(false, {0, 0}, {0, 0}, 0));
    registry.addProperties("render", "PROPS_RENDER_RESULT", "Table with a render result.", new LuaRenderResult());
    registry.addProperties("render", "PROPS_RENDER_START", "Table with properties to start a render.",
                           new LuaRenderProperties());
    registry.addProperties("render", "PROPS_RENDER_PREVIEW", "Table with properties to render a material preview.",
                           new LuaPreviewRenderProperties());
}

void addRenderFunctionDocs(LuaApiRegistry& registry) {
    const char* r = "render";
    // The two numbers count the parameters and the results, and three strings follow for each of
    // them, parameters first. With 0 and 1, the three strings here describe the result.
    registry.addFunctionDoc(r, "getMemoryUsage", "Returns the memory usage of the render devices.", 0, 1, "usage",
                            "PROPS_RENDER_MEM_USAGE", "The memory usage.");
    registry.addFunctionDoc(r, "getDeviceCount", "Returns the number of render devices.", 0, 1, "count", "number",
                            "The number of devices.");
    // Devices count from 1, so if getDeviceCount returns 2 the valid indices are 1 and 2. A loop
    // in a script runs from 1 to the count, including it.
    registry.addFunctionDoc(r, "getDeviceProperties", "Returns the properties of a render device.", 1, 1,
                            "deviceIndex", "number", "Index of the device, counted from 1.", "properties",
                            "PROPS_RENDER_DEVICE", "The properties of the device.");
    registry.addFunctionDoc(r, "setRenderDeviceActive", "Enables or disables a render device for rendering.", 2, 0,
                            "deviceIndex", "number", "Index of the device, counted from 1.", "setActive", "boolean",
                            "true to render with the device.");
    // The ban on calls from a render callback also holds for continue, restart, clear and reset.
    // It exists only as text in these descriptions, so it has to be repeated for each function
    // concerned.
    registry.addFunctionDoc(r, "pause", "Pauses rendering. Not allowed in a render callback.", 0, 0);
    registry.addFunctionDoc(r, "continue", "Continues a paused render. Not allowed in a render callback.", 0, 0);
    registry.addFunctionDoc(r, "isPaused", "Tells whether rendering is paused.", 0, 1, "paused", "boolean",
                            "true while rendering is paused.");
    registry.addFunctionDoc(r, "restart", "Restarts rendering. Not allowed in a render callback.", 0, 0);
    registry.addFunctionDoc(r, "getRenderTargetNode", "Returns the render target node being rendered.", 0, 1,
                            "node", "node", "The render target node, or nil.");
    registry.addFunctionDoc(r, "setSubSampleMode", "Sets the sub-sampling mode (veltra.subSampleMode).", 1, 0,
                            "mode", "number", "1, 2 or 4.");
    registry.addFunctionDoc(r, "getSubSampleMode", "Returns the sub-sampling mode (veltra.subSampleMode).", 0, 1,
                            "mode", "number", "The sub-sampling mode.");
    // Mode 0 is a valid value and counts as true in Lua, so scripts should compare the result of
    // getClayMode with a number instead of testing it directly.
    registry.addFunctionDoc(r, "setClayMode", "Sets the clay mode (veltra.clayMode).", 1, 0, "mode", "number",
                            "0, 1 or 2.");
    registry.addFunctionDoc(r, "getClayMode", "Returns the clay mode (veltra.clayMode).", 0, 1, "mode", "number",
                            "The clay mode.");
    registry.addFunctionDoc(r, "getChangeLevel", "Returns the current change level of the render engine.", 0, 1,
                            "changeLevel", "number", "The change level.");
    registry.addFunctionDoc(r, "clear",
                            "Stops rendering and clears the render target. Not allowed in a render callback.", 0, 0);
    registry.addFunctionDoc(r, "reset", "Stops all rendering on all devices. Not allowed in a render callback.", 0,
                            0);
    registry.addFunctionDoc(r, "getPreviewRenderTargetNode",
                            "Returns the render target node of the project's material previews.", 0, 1, "node",
                            "node", "The preview render target node.");
    // Because the call blocks, the script cannot act on the render from the lines after it. The
    // callbacks are its way to step in, which is why callbackStop exists beside the limits for
    // samples and time.
    registry.addFunctionDoc(r, "start",
                            "Renders and blocks until the render stops. The render stops when the maximum samples "
                            "or the maximum render time is reached or a callback calls callbackStop.",
                            1, 1, "settings", "PROPS_RENDER_START", "The render settings.", "result",
                            "PROPS_RENDER_RESULT", "The last render result.");
    registry.addFunctionDoc(r, "callbackStop", "Stops the render started by start (from one of its callbacks).", 0,
                            0);
    // A region table need not be complete. Omitted keys fall back to defaults and do not keep the
    // values of the current region, so a script that wants to change one key starts from
    // getRenderRegion.
    registry.addFunctionDoc(r, "setRenderRegion", "Sets the render region.", 1, 0, "region", "PROPS_RENDER_REGION",
                            "The render region; keys left out take their defaults.");
    registry.addFunctionDoc(r, "getRenderRegion", "Returns the render region.", 0, 1, "region",
                            "PROPS_RENDER_REGION", "The render region.");
    registry.addFunctionDoc(r, "getAllRenderPassIds", "Returns the ids of all render passes.", 0, 1, "ids", "table",
                            "The render pass ids (veltra.renderPassId).");
    registry.addFunctionDoc(r, "getRenderPassInfo", "Returns information about a render pass.", 1, 1,
                            "renderPassId", "number", "Id of the render pass.", "info", "PROPS_RENDER_PASS_INFO",
                            "Information about the pass.");
    // Requires an enabled pass, while getAllRenderPassIds lists all of them. An id from that list
    // is therefore not necessarily accepted here.
    registry.addFunctionDoc(r, "setDisplayRenderPassId",
                            "Sets the render pass that is displayed and passed to the render callback.", 1, 0,
                            "renderPassId", "number", "Id of an enabled render pass.");
    registry.addFunctionDoc(r, "getDisplayRenderPassId", "Returns the render pass that is displayed.", 0, 1,
                            "renderPassId", "number", "Id of the displayed render pass.");
    // The only entry with two parameters: the first three strings describe toneMapType, the next
    // three renderPassId and the last three the result. The form of the result varies, so a script
    // has to handle a single record, a table of records and nil.
    registry.addFunctionDoc(r, "synchronousTonemap",
                            "Tonemaps render passes and waits for the results: all enabled passes (nil), a list of "
                            "passes (table) or one pass (number).",
                            2, 1, "toneMapType", "number", "The tonemap type (veltra.tonemapType).", "renderPassId",
                            "multi", "nil, a render pass id or a table of render pass ids.", "results", "multi",
                            "A PROPS_RENDER_RESULT, a table of them, or nil.");
    registry.addFunctionDoc(r, "getRenderResultStatistics", "Returns the statistics of the latest render result.", 0,
                            1, "statistics", "PROPS_RENDER_RESULT_STATISTICS", "The statistics.");
    registry.addFunctionDoc(r, "preview", "Renders a material preview and waits for it.", 1, 1, "settings",
                            "PROPS_RENDER_PREVIEW", "The preview settings.", "image", "image",
                            "The preview image, or nil.");
}

void addRenderModuleDocs(LuaApiRegistry& registry) {
    addRenderRecordDocs(registry);
    // The names in this table must equal those used in addRenderFunctionDocs, since a text is
    // assigned by module and function name.
    for (const LuaModuleFunction& entry : renderModuleFunctions())
        registry.addFunction("render", entry.name, entry.function);
    addRenderFunctionDocs(registry);
}

// This file calls registerLuaApiCatalogue itself because C++ does not fix the order in which
// variables of different source files are initialized. LuaProjectModuleDocs.cpp does the same, so
// the function has to tolerate repeated calls. Everything here has internal linkage, so no other
// file refers to it; if it is linked from a static library, the linker may leave it out and the
// module would lose its functions.
[[maybe_unused]] const int renderModuleRegistered =
    (registerLuaApiCatalogue(), addRenderModuleDocs(LuaApiRegistry::instance()), 0);

}  // namespace
}  // namespace Veltra
