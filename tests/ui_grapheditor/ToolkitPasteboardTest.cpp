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

    ASSERT_EQ(std::system("printf 'foreign' | xclip -selection clipboard -i"), 0);
    EXPECT_FALSE(clipboard.canPaste());
    EXPECT_EQ(pasteboard.readMarker(), "foreign");
}

}  // namespace
