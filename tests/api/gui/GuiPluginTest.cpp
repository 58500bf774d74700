// A plug-in builds a window from the GUI facades; the host clicks its button through the window's peer and
// reads what the plug-in's callback wrote into its label.
#include "ApiGuiFixture.h"
#include "GuiCalls.h"
#include "PluginTable.h"

namespace Veltra::apiguitest {
namespace {

class GuiPlugin : public ApiGuiTest {};

TEST_F(GuiPlugin, ButtonCallbackWritesTheLabel) {
    const GuiCalls& calls = apitest::pluginTable<GuiCalls>("veltraTestGuiCalls");
    ApiWindow* window = calls.buildWindow();
    juce::Component& shown = componentOf(window);
    ASSERT_TRUE(runLoopUntil([&] { return shown.isShowing() && shown.getPeer() != nullptr; }));
    runLoopFor(100);
    EXPECT_STREQ(calls.labelText(), "not clicked yet");

    juce::Component& button = componentOf(calls.button());
    ASSERT_TRUE(button.isShowing());
    click(button, 10, 10);
    EXPECT_STREQ(calls.labelText(), "clicked once");
    click(button, 10, 10);
    EXPECT_STREQ(calls.labelText(), "clicked again");
    screenshotOf(shown);
    calls.destroyWindow();
}

}  // namespace
}  // namespace Veltra::apiguitest
