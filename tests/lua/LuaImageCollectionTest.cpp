// The images Lua holds: a new image makes a full collection once 16 are tracked or their pixels pass
// 100 MiB, a tracked one does not, and an environment that still tracks one when it ends says so.
#include "LuaHostFixture.h"
#include "imaging/ImageBuffer.h"
#include "lua/host/LuaArguments.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luatest {
namespace {

int collectedProbes = 0;

int countCollection(lua_State*) {
    ++collectedProbes;
    return 0;
}

RefPtr<ImageBuffer> smallImage() { return ImageBuffer::create({2, 2}, LDR_RGBA, true); }

class LuaImageCollectionTest : public LuaHostTest {
protected:
    std::unique_ptr<LuaScript> script = standalone("");
    lua_State* L = script->state();

    LuaImageCollectionTest() {
        // Only the host's collections run.
        lua_gc(L, LUA_GCSTOP, 0);
        collectedProbes = 0;
    }

    // A userdata that counts its collection, left as garbage.
    void dropProbe() {
        lua_newuserdata(L, 1);
        lua_newtable(L);
        lua_pushcfunction(L, &countCollection);
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        lua_pop(L, 1);
    }
};

TEST_F(LuaImageCollectionTest, TheSixteenthDistinctImageRunsAFullCollection) {
    std::vector<RefPtr<ImageBuffer>> images;
    dropProbe();
    for (int i = 0; i < 15; ++i) {
        images.push_back(smallImage());
        pushImage(L, images.back());
    }
    EXPECT_EQ(collectedProbes, 0);
    images.push_back(smallImage());
    pushImage(L, images.back());
    EXPECT_EQ(collectedProbes, 1);
    EXPECT_EQ(script->environment()->trackedImageCount(), 16u);

    // Pushing an image Lua already holds collects nothing.
    dropProbe();
    pushImage(L, images.front());
    EXPECT_EQ(collectedProbes, 1);
    // Every further new one does.
    images.push_back(smallImage());
    pushImage(L, images.back());
    EXPECT_EQ(collectedProbes, 2);
}

TEST_F(LuaImageCollectionTest, PixelsAboveOneHundredMebibytesRunAFullCollection) {
    dropProbe();
    pushImage(L, ImageBuffer::create({1024, 1024}, LDR_RGBA, true));
    EXPECT_EQ(collectedProbes, 0);
    // Together above 100 MiB of pixel words.
    pushImage(L, ImageBuffer::create({5120, 5121}, LDR_RGBA, true));
    EXPECT_EQ(collectedProbes, 1);
}

TEST_F(LuaImageCollectionTest, CollectedImageUserdataReleaseTheirImages) {
    const RefPtr<ImageBuffer> image = smallImage();
    pushImage(L, image);
    lua_pop(L, 1);
    EXPECT_EQ(script->environment()->trackedImageCount(), 1u);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(script->environment()->trackedImageCount(), 0u);
    EXPECT_EQ(image->refCount(), 1);
}

TEST_F(LuaImageCollectionTest, AnEnvironmentEndingWithATrackedImageSaysSo) {
    testsupport::LogCapture log;
    script->environment()->trackImage(smallImage());
    script.reset();
    EXPECT_TRUE(log.contains("not all images are GCed"));
}

TEST_F(LuaImageCollectionTest, ImagesStillHeldByLuaAreReleasedWhenTheScriptEnds) {
    testsupport::LogCapture log;
    const RefPtr<ImageBuffer> image = smallImage();
    pushImage(L, image);
    lua_setglobal(L, "kept");
    script.reset();
    EXPECT_FALSE(log.contains("not all images are GCed"));
    EXPECT_EQ(image->refCount(), 1);
}

}  // namespace
}  // namespace Veltra::luatest
