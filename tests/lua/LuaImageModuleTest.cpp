// veltra.image in script states: the module's script checks as a stand-alone script (the program runs the same
// file in the application's process tests), the raw pixels refused to scripted graphs, the image record and
// the image userdata's reference kept by the environment until collection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaHostFixture.h"
#include "imaging/ImageBuffer.h"
#include "lua/host/LuaGraphScript.h"
#include "lua/host/LuaArguments.h"
#include "lua/host/LuaImageProperties.h"
#include "testsupport/TempDir.h"

namespace Veltra::luatest {
namespace {

class LuaImageModuleTest : public LuaHostTest {};

TEST_F(LuaImageModuleTest, TheImageModuleScriptRunsToItsEnd) {
    // The script receives its own file name as the first argument and the temporary directory as
    // the second. The directory object has to outlive the run, so it is declared before the
    // script.
    testsupport::TempDir dir;
    const std::vector<std::string> arguments{"image_module.lua", dir.str()};
    auto script = standalone(readScript("image/image_module.lua"), &arguments);
    std::string error;
    EXPECT_TRUE(run(*script, error)) << error;
}

TEST_F(LuaImageModuleTest, ScriptedGraphsGetNoRawPixelsButTheOtherFunctions) {
    LuaGraphScript graph("return {}", "", FileName());
    EXPECT_EQ(withoutPosition(runIn(graph, "veltra.image.getRawPixels(veltra.image.create{size = {1, 1}, type = 0})")),
              "The function veltra.image.getRawPixels cannot be called by scripted graphs.");
    // Pixel coordinates start at 1 with x first: in an image of size {2, 1}, (2, 1) is the last
    // pixel, which counting from 0 would put outside. The graph's state has the rest of the
    // module, so only the raw access is refused.
    EXPECT_EQ(runIn(graph, "local i = veltra.image.create{size = {2, 1}, type = 1} i:setPixel(2, 1, 9) "
                           "assert(i:getPixel(2, 1) == 9)"),
              "");
}

TEST_F(LuaImageModuleTest, TheRecordFollowsTheImageType) {
    struct Case {
        ImageType type;
        int32_t byteSize, channels, bytesPerChannel;
        bool alpha, colour, hdr;
    };
    // 3 x 1 pixels: the byte size is rounded up to whole 32-bit words.
    for (const Case& c : {Case{LDR_RGBA, 12, 4, 1, true, true, false}, Case{LDR_MONO, 4, 1, 1, false, false, false},
                          Case{HDR_RGBA, 48, 4, 4, true, true, true}, Case{HDR_MONO, 12, 1, 4, false, false, true},
                          Case{LDR_MONO_ALPHA, 8, 2, 1, true, false, false},
                          Case{HDR_MONO_ALPHA, 24, 2, 4, true, false, true}}) {
        // All six cases share the same checks, so the trace names the type that failed.
        SCOPED_TRACE(int(c.type));
        // Three pixels make the rounding visible. LDR_MONO needs 3 * 1 * 1 = 3 bytes and reports
        // 4, LDR_MONO_ALPHA needs 6 and reports 8, while HDR_MONO needs 3 * 4 = 12 and stays at
        // 12.
        const LuaImageProperties record(ImageBuffer::create(uint32_2{3, 1}, c.type, true));
        EXPECT_EQ(record.property("byteSize").value().toInt(), c.byteSize);
        EXPECT_EQ(record.property("channelCount").value().toInt(), c.channels);
        EXPECT_EQ(record.property("bytesPerChannel").value().toInt(), c.bytesPerChannel);
        EXPECT_EQ(record.property("hasTransparancy").value().toBool(), c.alpha);
        EXPECT_EQ(record.property("hasColour").value().toBool(), c.colour);
        EXPECT_EQ(record.property("isHdr").value().toBool(), c.hdr);
        EXPECT_EQ(record.property("type").value().toInt(), int32_t(c.type));
    }
    // A record without an image still answers for its properties, with zeros.
    const LuaImageProperties prototype(nullptr);
    EXPECT_EQ(prototype.property("size").arrayValue().at(0).toInt(), 0);
    EXPECT_EQ(prototype.property("byteSize").value().toInt(), 0);
    EXPECT_FALSE(prototype.property("byteSize").isWritable());
    EXPECT_TRUE(prototype.property("size").isWritable());
}

TEST_F(LuaImageModuleTest, TheMonoAlphaTypesKeepTheirChannels) {
    auto script = standalone("");
    const RefPtr<ImageBuffer> ldr = ImageBuffer::create(uint32_2{1, 1}, LDR_MONO_ALPHA, true);
    const RefPtr<ImageBuffer> hdr = ImageBuffer::create(uint32_2{1, 1}, HDR_MONO_ALPHA, true);
    lua_State* L = script->state();
    pushImage(L, ldr);
    lua_setglobal(L, "ldr");
    pushImage(L, hdr);
    lua_setglobal(L, "hdr");
    // Four numbers go in but only grey and alpha are stored: {7, 200, 1, 1} reads back as {7, 200,
    // 0, 0}. A read gives four elements whatever the channel count.
    EXPECT_EQ(runIn(*script, "ldr:setPixel(1, 1, {7, 200, 1, 1}) local p = ldr:getPixel(1, 1) "
                             "assert(p[1] == 7 and p[2] == 200 and p[3] == 0 and p[4] == 0)"),
              "");
    EXPECT_EQ(ldr->bytes()[0], 7);
    EXPECT_EQ(ldr->bytes()[1], 200);
    // Two elements are enough for a two-channel type. 0.25 and 0.5 are exact in binary floating
    // point, so the script can compare with ==.
    EXPECT_EQ(runIn(*script, "hdr:setPixel(1, 1, {0.25, 0.5}) local p = hdr:getPixel(1, 1) "
                             "assert(p[1] == 0.25 and p[2] == 0.5 and p[3] == 0 and p[4] == 0)"),
              "");
    EXPECT_EQ(reinterpret_cast<const float*>(hdr->bytes())[1], 0.5f);
}

TEST_F(LuaImageModuleTest, ACollectedImageLeavesTheEnvironment) {
    auto script = standalone("");
    const RefPtr<ImageBuffer> image = ImageBuffer::create(uint32_2{1, 1}, LDR_MONO, true);
    pushImage(script->state(), image);
    lua_setglobal(script->state(), "held");
    // At this point the local, the userdata and the environment each hold a reference. With a
    // count of 3, the last check wants less than 2, so losing only one of the two Lua-side
    // references fails it.
    const int held = image->refCount();
    // The global must be cleared first, or the userdata stays reachable. Lua runs a finaliser in
    // one cycle and frees the userdata's memory in a later one, so two collections cover both.
    EXPECT_EQ(runIn(*script, "held = nil collectgarbage() collectgarbage()"), "");
    EXPECT_LT(image->refCount(), held - 1) << "both the userdata's and the environment's references go";
}

}  // namespace
}  // namespace Veltra::luatest
