// Material previews from a script on the real render core: a preview of a diffuse material has colour.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ApiHandles.h"
#include "RenderEngineFixture.h"
#include "imaging/ImageBuffer.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaScript.h"
#include "veltra/ApiNode.h"

namespace Veltra::renderenginetest {
namespace {

// Renders a material preview through the Lua API on the engine set up by RenderEngineTest and
// inspects its pixels. The constructor gives the script a material and a mesh as globals, run()
// executes a chunk, and the test then fetches the image from the Lua globals.
class LuaRenderPreviewTest : public RenderEngineTest {
protected:
    LuaRenderPreviewTest() {
        lua_State* L = script->state();
        pushNode(L, api(material));
        lua_setglobal(L, "mat");
        pushNode(L, api(mesh));
        lua_setglobal(L, "mesh");
    }

    std::string run(const std::string& chunk) {
        lua_State* L = script->state();
        // Loading and calling both leave their message on the stack; it is copied before the pop,
        // since Lua may then collect the string.
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        return "";
    }

    std::unique_ptr<LuaScript> script = std::make_unique<LuaScript>("", "", FileName(), nullptr, nullptr);
};

TEST_F(LuaRenderPreviewTest, PreviewOfADiffuseMaterialHasColour) {
    // preview is deliberately not local, so it outlives the chunk.
    ASSERT_EQ(run("assert(veltra.render.preview{materialNode = mesh} == nil)\n"
                  "preview = veltra.render.preview{materialNode = mat, maxSamples = 4}\n"
                  "assert(type(preview) == 'userdata', 'no preview')"),
              "");
    lua_State* L = script->state();
    lua_getglobal(L, "preview");
    const RefPtr<ImageBuffer> image = checkImage(L, -1);
    lua_pop(L, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size.x, 100u);
    EXPECT_EQ(image->size.y, 100u);
    EXPECT_EQ(image->type, LDR_RGBA);
    bool colour = false;
    // The fourth byte of a pixel, alpha, is skipped, because an opaque black image would otherwise
    // count as coloured.
    for (uint64_t i = 0; i + 3 < uint64_t(100) * 100 * 4 && !colour; i += 4)
        colour = image->bytes()[i] != 0 || image->bytes()[i + 1] != 0 || image->bytes()[i + 2] != 0;
    EXPECT_TRUE(colour);
}

}  // namespace
}  // namespace Veltra::renderenginetest
