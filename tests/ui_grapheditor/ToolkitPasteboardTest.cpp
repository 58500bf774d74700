// The node-graph clipboard on the X11 clipboard: its marker replaces the clipboard's text, and text that
// another program puts there (xclip) makes the clipboard not pasteable.
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/NodeGraphClipboard.h"
#include "clipboard_x11/ToolkitPasteboard.h"
#include "guitestsupport/GuiTest.h"
#include "nodes/NodeGraph.h"

namespace {

using namespace Veltra;

class ToolkitPasteboardTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        previous = setSystemPasteboard(&pasteboard);
    }
    void TearDown() override {
        setSystemPasteboard(previous);
        GuiTest::TearDown();
    }
    ToolkitPasteboard pasteboard;
    SystemPasteboard* previous = nullptr;
    RootNodeGraph scene{standardGraphInfo(), "Scene", kCurrentSceneVersion};
};

TEST_F(ToolkitPasteboardTest, ForeignTextOnTheX11ClipboardDisablesPaste) {
    juce::SystemClipboard::copyTextToClipboard("text before");
    NodeGraphClipboard clipboard;
    clipboard.copyItems({scene.createNode(NT_TEX_MULTIPLY, 0, "a", false, false, {0, 0})});
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard().toStdString(), NodeGraphClipboard::pasteboardMarker())
        << "copying nodes replaces the clipboard's text";
    EXPECT_TRUE(clipboard.canPaste());

    // xclip stays to serve the selection until another program owns it: it must not hold the test's output.
    ASSERT_EQ(std::system("printf 'foreign' | xclip -selection clipboard -i >/dev/null 2>&1"), 0);
    // xclip's server process takes the selection a moment after the command returns.
    runLoopUntil([&] { return pasteboard.readMarker() == std::optional<std::string>("foreign"); }, 3000);
    EXPECT_EQ(pasteboard.readMarker(), "foreign");
    EXPECT_FALSE(clipboard.canPaste());
    juce::SystemClipboard::copyTextToClipboard("");  // taking the clipboard back ends xclip
}

}  // namespace
