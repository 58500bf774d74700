// The render engine facade across the real boundary: a plug-in opened as a module sets the new-image callback
// and the render target node, and the host runs the message loop until the plug-in has seen a coloured image.
#include "PluginLibrary.h"
#include "RenderEngineFixture.h"

namespace Veltra::renderenginetest {
namespace {

TEST_F(RenderEngineTest, APluginsCallbackReceivesTheRenderedImage) {
    const testsupport::PluginLibrary& library = testsupport::testPlugin();
    ASSERT_TRUE(library.isOpen()) << library.error();
    auto* start = library.function<bool(ApiNode*)>("veltraTestStartRender");
    auto* coloured = library.function<int()>("veltraTestColouredImages");
    ASSERT_TRUE(start != nullptr && coloured != nullptr);
    ASSERT_TRUE(start(api(renderTargetNode)));
    EXPECT_TRUE(runUntil([&] { return coloured() > 0; }));
}

}  // namespace
}  // namespace Veltra::renderenginetest
