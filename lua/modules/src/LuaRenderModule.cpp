// veltra.render: devices and memory, render control, sub-sampling and clay modes, the change level, the render
// region, render pass information and the displayed pass, synchronous tonemaps, statistics, material previews
// and the blocking script render with its callbacks. Device indices are 1-based here and 0-based in the engine.
#include "lua/modules/LuaRenderModule.h"

#include <iterator>
#include <string>

#include "ApiHandles.h"
#include "imaging/ImageBuffer.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaRenderEngine.h"
#include "lua/host/LuaRenderRecords.h"
#include "lua/host/LuaSystemRecords.h"
#include "lua/modules/LuaMarshalling.h"
#include "lua/modules/LuaTypedArrays.h"
#include "services/AppServices.h"
#include "nodes/Project.h"
#include "veltra/ApiInfo.h"

namespace Veltra {
namespace rendermodule {
namespace {

// Gives a reference because luaL_error doesn't return: code after this call needs no null test.
LuaEnvironment& environmentOf(lua_State* state) {
    LuaEnvironment* environment = luaEnvironment(state);
    if (environment == nullptr) luaL_error(state, "no script environment");
    return *environment;
}

// Render control that would disturb the script's own render is refused while it waits for it.
void refuseInRenderCallback(lua_State* state) {
    // Called as the first step of pause, continue, restart, clear and reset, before they touch the
    // engine, so a refused call changes nothing.
    if (environmentOf(state).isRendering()) luaL_error(state, "invalid call from render callback");
}

// The 0-based engine index of a 1-based device index argument.
unsigned deviceIndexArgument(lua_State* state, int argument) {
    const lua_Integer index = luaL_checkinteger(state, argument);
    // The comparison is made on the signed Lua integer, before the cast; a negative number cast
    // first would turn into a large unsigned one. With 4 devices, 1 to 4 pass and 0 and 5 raise
    // the error.
    if (index < 1 || index > static_cast<lua_Integer>(luaRenderEngine().getDeviceCount()))
        luaL_error(state, "Invalid device index: %d", static_cast<int>(index));
    // Device 4 of 4 becomes engine index 3. The range check above ensures that the subtraction
    // can't go below zero.
    return static_cast<unsigned>(index - 1);
}

// Shared by the single and the list result of synchronousTonemap, so both forms give tables with
// the same fields.
void pushResult(lua_State* state, const ApiRenderImage& image) {
    LuaRenderResult result;
    fillRenderResult(result, image);
    pushProperties(state, result);
}

// ---- devices and memory

int getMemoryUsage(lua_State* state) {
    pushProperties(state, LuaMemoryUsageProperties::current());
    return 1;
}

int getDeviceCount(lua_State* state) {
    lua_pushnumber(state, static_cast<lua_Number>(luaRenderEngine().getDeviceCount()));
    return 1;
}

int getDeviceProperties(lua_State* state) {
    pushProperties(state, LuaDeviceProperties::forDevice(deviceIndexArgument(state, 1)));
    return 1;
}

int setRenderDeviceActive(lua_State* state) {
    // Demands a real boolean. lua_toboolean alone would take a missing argument as false and the
    // number 0 as true, and so could switch a device on or off by mistake.
    luaL_checktype(state, 2, LUA_TBOOLEAN);
    const bool active = lua_toboolean(state, 2) != 0;
    luaRenderEngine().setRenderDeviceActivity(deviceIndexArgument(state, 1), active);
    return 0;
}

// ---- render control

int pause(lua_State* state) {
    refuseInRenderCallback(state);
    luaRenderEngine().pauseRendering();
    return 0;
}

// The C++ name differs from the script's because continue is a C++ keyword; the table below
// registers it as "continue".
int continueRendering(lua_State* state) {
    refuseInRenderCallback(state);
    luaRenderEngine().continueRendering();
    return 0;
}

int isPaused(lua_State* state) {
    lua_pushboolean(state, luaRenderEngine().isRenderingPaused() ? 1 : 0);
    return 1;
}

int restart(lua_State* state) {
    refuseInRenderCallback(state);
    luaRenderEngine().restartRendering();
    return 0;
}

// Works by setting a null render target, while reset below stops the engine without changing the
// target here.
int clear(lua_State* state) {
    refuseInRenderCallback(state);
    luaRenderEngine().setRenderTargetNode(nullptr);
    return 0;
}

int reset(lua_State* state) {
    refuseInRenderCallback(state);
    luaRenderEngine().stopRendering();
    return 0;
}

int getRenderTargetNode(lua_State* state) {
    pushNode(state, luaRenderEngine().getRenderTargetNode());
    return 1;
}

// Asks the project manager directly, so the answer is for the current project. Each step is tested
// because the manager, the project and its target may all be null.
int getPreviewRenderTargetNode(lua_State* state) {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    Node* target = project != nullptr ? project->previewRenderTarget() : nullptr;
    pushNode(state, target != nullptr ? apiHandle(target) : nullptr);
    return 1;
}

// ---- modes and the change level

int setSubSampleMode(lua_State* state) {
    const lua_Integer mode = luaL_checkinteger(state, 1);
    // The modes are compared one by one, so a number between two valid ones is refused as well,
    // and the cast below always meets a known mode.
    if (mode != SUBSAMPLE_NONE && mode != SUBSAMPLE_2X2 && mode != SUBSAMPLE_4X4)
        luaL_error(state, "invalid sub-sampling mode");
    luaRenderEngine().setSubSampleMode(static_cast<SubSampleMode>(mode));
    return 0;
}

int getSubSampleMode(lua_State* state) {
    lua_pushinteger(state, static_cast<lua_Integer>(luaRenderEngine().getSubSampleMode()));
    return 1;
}

int setClayMode(lua_State* state) {
    const lua_Integer mode = luaL_checkinteger(state, 1);
    // A range test with both ends allowed; it relies on the clay modes having consecutive values
    // from CLAY_MODE_NONE to CLAY_MODE_COLOR. A mode added outside that range would be refused.
    if (mode < CLAY_MODE_NONE || mode > CLAY_MODE_COLOR) luaL_error(state, "invalid clay mode");
    luaRenderEngine().setClayMode(static_cast<ClayMode>(mode));
    return 0;
}

int getClayMode(lua_State* state) {
    lua_pushinteger(state, static_cast<lua_Integer>(luaRenderEngine().clayMode()));
    return 1;
}

int getChangeLevel(lua_State* state) {
    // Keeps the low 32 bits and reads them as signed: 5 stays 5, but 2147483648 arrives in Lua as
    // -2147483648. Scripts can compare levels for equality, but a higher level is not always the
    // larger number.
    const auto low = static_cast<uint32_t>(luaRenderEngine().getCurrentChangeLevel());
    lua_pushinteger(state, static_cast<int32_t>(low));
    return 1;
}

// ---- the script render

int start(lua_State* state) {
    LuaRenderProperties properties;
    readProperties(state, 1, properties);
    LuaRenderResult result;
    std::string reason;
    // startRender fills either the result or the reason. The reason is passed as an argument to
    // "%s" so that a percent sign in it isn't taken for a format.
    if (!environmentOf(state).startRender(properties, result, reason)) luaL_error(state, "%s", reason.c_str());
    pushProperties(state, result);
    return 1;
}

// Has no refuseInRenderCallback, unlike the render control functions: it is meant to be called
// while the script's render is running, which is exactly when that check raises an error.
int callbackStop(lua_State* state) {
    environmentOf(state).stopRender(false, "stopped rendering from script");
    return 0;
}

// ---- region and passes

int setRenderRegion(lua_State* state) {
    // The record starts as an inactive region of zeros, and the table is read over it. All four
    // values then go to the engine in one call.
    LuaRenderRegion region(false, {0, 0}, {0, 0}, 0);
    readProperties(state, 1, region);
    luaRenderEngine().setRenderRegion(region.active(), region.regionMin(), region.regionMax(), region.featherWidth());
    return 0;
}

int getRenderRegion(lua_State* state) {
    bool active = false;
    Vec2<unsigned int> regionMin{0, 0}, regionMax{0, 0};
    unsigned featherWidth = 0;
    // The engine writes into the four variables, which start as an inactive empty region, and the
    // record for the script is built from them afterwards.
    luaRenderEngine().getRenderRegion(active, regionMin, regionMax, featherWidth);
    pushProperties(state, LuaRenderRegion(active, regionMin, regionMax, featherWidth));
    return 1;
}

int getAllRenderPassIds(lua_State* state) {
    size_t count = 0;
    // The call returns the ids and sets count, which sizes the table and bounds the loop; an id at
    // position 0 ends up at [1].
    const RenderPassId* ids = ApiInfo::getAllRenderPassIds(count);
    lua_createtable(state, static_cast<int>(count), 0);
    for (size_t i = 0; i < count; ++i) {
        lua_pushinteger(state, static_cast<lua_Integer>(ids[i]));
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int getRenderPassInfo(lua_State* state) {
    pushProperties(state, LuaRenderPassInfo(static_cast<int32_t>(luaL_checkinteger(state, 1))));
    return 1;
}

int setDisplayRenderPassId(lua_State* state) {
    const auto id = static_cast<int32_t>(luaL_checkinteger(state, 1));
    // A refused pass is a Lua error, not a false result. The name is looked up just for the
    // message, and a null name is replaced by an empty text.
    if (!environmentOf(state).setDisplayRenderPass(id)) {
        const char* name = ApiInfo::renderPassInfo(static_cast<RenderPassId>(id))->name;
        luaL_error(state, "failed set display render pass to \"%s\"", name != nullptr ? name : "");
    }
    return 0;
}

int getDisplayRenderPassId(lua_State* state) {
    lua_pushinteger(state, environmentOf(state).displayRenderPass());
    return 1;
}

// ---- tonemaps, statistics and previews

// The engine's images of one synchronous tonemap, freed when it goes.
struct TonemapImages {
    // Ties the images to a scope: the destructor hands them back to the engine on each normal
    // return of synchronousTonemap, including the early one for an empty id list. Anything the
    // script keeps must be turned into Lua values before that.
    ApiArray<ApiRenderImage> images;
    ~TonemapImages() { luaRenderEngine().freeRenderImages(images); }
};

// The second argument chooses the passes and the shape of the result: none or nil gives a list of
// all passes, a table of ids gives a list, and a single id gives one result table that is not
// wrapped in a list.
int synchronousTonemap(lua_State* state) {
    const auto type = static_cast<TonemapType>(luaL_checkinteger(state, 1));
    LuaRenderEngine& engine = luaRenderEngine();
    TonemapImages tonemap;
    bool single = false;
    bool done = false;
    const int second = lua_type(state, 2);
    // LUA_TNONE is an argument left out and LUA_TNIL one passed as nil; Lua tells them apart, but
    // both mean all passes here.
    if (second == LUA_TNONE || second == LUA_TNIL) {
        done = engine.synchronousTonemapAllRenderPasses(type, tonemap.images);
    } else if (second == LUA_TTABLE) {
        const LuaArrayBuffer<int> ids = checkIntArray(state, 2);
        // An empty list asks for no passes, so the answer is an empty table without a call to the
        // engine, and not all passes as with nil.
        if (ids.size() == 0) {
            lua_newtable(state);
            return 1;
        }
        // The ids are read in place as RenderPassId values instead of being converted one by one,
        // which requires that type to have the size and layout of int.
        done = engine.synchronousTonemap(reinterpret_cast<const RenderPassId*>(ids.data()), ids.size(), type,
                                         tonemap.images);
    } else {
        // A single id is passed as an array of length 1, so it takes the same engine call as a
        // list.
        const auto id = static_cast<RenderPassId>(luaL_checkinteger(state, 2));
        done = engine.synchronousTonemap(&id, 1, type, tonemap.images);
        single = true;
    }
    if (!done) luaL_error(state, "Tonemapping failed");
    if (single) {
        // A tonemap can succeed and still give no image. For a single id that becomes nil, since
        // there is no table to return; the list form below would just be empty.
        if (tonemap.images.size == 0)
            lua_pushnil(state);
        else
            pushResult(state, tonemap.images.data[0]);
        return 1;
    }
    lua_createtable(state, static_cast<int>(tonemap.images.size), 0);
    for (size_t i = 0; i < tonemap.images.size; ++i) {
        // The record is made from the image while the engine's array is still held; the array is
        // freed when the function returns.
        pushResult(state, tonemap.images.data[i]);
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int getRenderResultStatistics(lua_State* state) {
    RenderResultStatistics statistics;
    luaRenderEngine().getRenderResultStatistics(statistics);
    // The record takes a pointer to the local statistics, so it has to be pushed within this
    // function, while they exist.
    pushProperties(state, LuaRenderResultStatistics(&statistics));
    return 1;
}

// Returns an image, or nil when the material is missing, the size isn't accepted or the render
// fails. The script can't tell these cases apart from the result.
int preview(lua_State* state) {
    LuaPreviewRenderProperties properties;
    readProperties(state, 1, properties);
    const Vec2<unsigned int> size = properties.size();
    ApiNode* material = properties.materialNode();
    // A zero size renders nothing; an oversized one would allocate without bound.
    if (material == nullptr || size.x == 0 || size.y == 0 || size.x > kMaxPreviewSize || size.y > kMaxPreviewSize) {
        lua_pushnil(state);
        return 1;
    }
    // The buffer gets the same width and height as the call below, because previewMaterial writes
    // its pixels straight into these bytes. A change to the size has to reach both places.
    RefPtr<ImageBuffer> image = ImageBuffer::create(uint32_2{size.x, size.y}, LDR_RGBA, true);
    const int32_t samples = properties.maxSamples();
    // A sample count of zero or less is passed as 0: -5 gives 0, while casting it directly would
    // ask for 4294967291 samples. Positive counts go through as they are.
    const bool rendered = luaRenderEngine().previewMaterial(
        material, size.x, size.y, samples > 0 ? static_cast<unsigned>(samples) : 0u, properties.objectSize(),
        static_cast<PreviewType>(properties.objectType()), image->bytes());
    if (rendered)
        pushImage(state, image);
    else
        lua_pushnil(state);
    return 1;
}

// The script environment hands render results and statistics to Lua callbacks as tables made here.
[[maybe_unused]] const bool recordPusherInstalled = (LuaEnvironment::setRecordPusher(&pushProperties), true);

// The script's names differ from the C++ ones in just one entry, "continue". The order has no
// meaning for the functions themselves, but the number of entries is checked below.
constexpr LuaModuleFunction kRenderFunctions[] = {
    {"getMemoryUsage", &getMemoryUsage},
    {"getDeviceCount", &getDeviceCount},
    {"getDeviceProperties", &getDeviceProperties},
    {"setRenderDeviceActive", &setRenderDeviceActive},
    {"pause", &pause},
    {"continue", &continueRendering},
    {"isPaused", &isPaused},
    {"restart", &restart},
    {"getRenderTargetNode", &getRenderTargetNode},
    {"setSubSampleMode", &setSubSampleMode},
    {"getSubSampleMode", &getSubSampleMode},
    {"setClayMode", &setClayMode},
    {"getClayMode", &getClayMode},
    {"getChangeLevel", &getChangeLevel},
    {"clear", &clear},
    {"reset", &reset},
    {"getPreviewRenderTargetNode", &getPreviewRenderTargetNode},
    {"start", &start},
    {"callbackStop", &callbackStop},
    {"setRenderRegion", &setRenderRegion},
    {"getRenderRegion", &getRenderRegion},
    {"getAllRenderPassIds", &getAllRenderPassIds},
    {"getRenderPassInfo", &getRenderPassInfo},
    {"setDisplayRenderPassId", &setDisplayRenderPassId},
    {"getDisplayRenderPassId", &getDisplayRenderPassId},
    {"synchronousTonemap", &synchronousTonemap},
    {"getRenderResultStatistics", &getRenderResultStatistics},
    {"preview", &preview},
};
// Must be changed together with the table: adding a function without raising 28 stops the build.
static_assert(std::size(kRenderFunctions) == 28);

}  // namespace
}  // namespace rendermodule

// The table has static storage, so the returned view remains valid however long the caller keeps
// it.
std::span<const LuaModuleFunction> renderModuleFunctions() { return rendermodule::kRenderFunctions; }

}  // namespace Veltra
