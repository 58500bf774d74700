// The licence viewer in a real window: its children and their settings, the layout at 400 x 300, the
// background, the text of record 157 decoded as UTF-8, a text that typing and Return leave alone, and no
// pop-up menu on a right click.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/ResourceRecordTable.h"
#include "files/ResourceData.h"
#include "guitestsupport/GuiTest.h"
#include "nodetypes/services/ResourceRecords.h"
#include "widgets/LicenseComponent.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using namespace Veltra;

// Builds the licence viewer from a real resource record and checks its state, layout and reaction
// to input. SetUp remembers the current record source, installs the binding and loads the data
// file, so the records are in place before a test body constructs its LicenseComponent. The viewer
// is local to the body and is gone when TearDown releases the records and restores the source.
// Expected text comes from the same record table, decoded separately by recordText.
class LicenseViewer : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        previousSource_ = ResourceRecords::source();
        installResourceRecordBinding();
        std::string error;
        // The loader is given the folder of the data file, not the file. A failed assertion here
        // skips the test body, yet TearDown still runs.
        ASSERT_TRUE(loadResourceDataFile(error, FileName(std::filesystem::path(VELTRA_RESOURCE_FILE).parent_path().string())))
            << error;
    }
    void TearDown() override {
        GuiTest::TearDown();
        juce::PopupMenu::dismissAllActiveMenus();
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource_);
    }

    // The size counts bytes, so the decoding is bounded without relying on a terminating zero.
    static juce::String recordText() {
        const ResourceRecordEntry& record = resourceRecordTable[ResourceRecordIndex::kLicenceText];
        return juce::String::fromUTF8(reinterpret_cast<const char*>(record.data), record.size);
    }

    testsupport::AppLookAndFeelScope lookAndFeel;

private:
    ResourceRecordSource* previousSource_ = nullptr;
};

}  // namespace

TEST_F(LicenseViewer, ChildrenLayoutBackgroundAndText) {
    LicenseComponent viewer;
    EXPECT_EQ(viewer.getName(), "LicenseComponent");
    EXPECT_EQ(viewer.getWidth(), 760);
    EXPECT_EQ(viewer.getHeight(), 600);
    ASSERT_EQ(viewer.getNumChildComponents(), 2);
    juce::TextEditor& text = viewer.licenseText();
    juce::TextButton& ok = viewer.okButton();
    EXPECT_EQ(viewer.getChildComponent(0), &text);
    EXPECT_EQ(text.getName(), "licenseText");
    EXPECT_EQ(ok.getName(), "ok");
    EXPECT_TRUE(text.isMultiLine());
    EXPECT_TRUE(text.isReadOnly());
    EXPECT_FALSE(text.getReturnKeyStartsNewLine());
    EXPECT_FALSE(text.isPopupMenuEnabled());
    EXPECT_FALSE(text.isCaretVisible());
    EXPECT_TRUE(text.areScrollbarsShown());
    EXPECT_EQ(ok.getButtonText(), "OK");
    EXPECT_EQ(ok.getExplicitFocusOrder(), 1);
    EXPECT_EQ(text.getFont().getTypefaceName(), lookAndFeel.getScaledMonospacedFont(1.0f).getTypefaceName());

    // The record's UTF-8: its "©" is one character.
    const ResourceRecordEntry& record = resourceRecordTable[ResourceRecordIndex::kLicenceText];
    ASSERT_GT(record.size, 0);
    EXPECT_EQ(text.getText(), recordText());
    int copyrightSigns = 0;
    for (juce::juce_wchar c : text.getText())
        if (c == 0xa9) ++copyrightSigns;
    // Without a sign the length check below would prove little: a byte-by-byte decoding of pure
    // ASCII has the same length.
    EXPECT_GT(copyrightSigns, 0);
    // Each sign is two bytes of the record and one character of the text; the rest is ASCII.
    EXPECT_EQ(text.getText().length(), record.size - copyrightSigns);

    show(viewer, 400, 300);
    // Margins of 8 leave 400 - 16 = 384 for the text. It ends at 8 + 246 = 254, 8 above the
    // button, which is centred: (400 - 150) / 2 = 125.
    EXPECT_EQ(text.getBounds(), juce::Rectangle<int>(8, 8, 384, 246));
    EXPECT_EQ(ok.getBounds(), juce::Rectangle<int>(125, 262, 150, 24));
    // This pixel lies in the 8-pixel margin, where no child covers the background.
    EXPECT_EQ(pixel(viewer, 2, 2).getARGB(), 0xff252525u);
    screenshot();
}

TEST_F(LicenseViewer, TypingAndRightClicksChangeNothing) {
    LicenseComponent viewer;
    show(viewer, 400, 300);
    juce::TextEditor& text = viewer.licenseText();
    const juce::String before = text.getText();
    text.grabKeyboardFocus();
    runLoopFor(50);
    key(juce::KeyPress('x', 0, 'x'));
    key(juce::KeyPress(juce::KeyPress::returnKey));
    key(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_EQ(text.getText(), before);

    click(text, 60, 40, juce::ModifierKeys::rightButtonModifier);
    // A menu may open asynchronously, so the loop runs before its absence is checked.
    runLoopFor(200);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr) << "no pop-up menu";
    EXPECT_EQ(juce::PopupMenu::dismissAllActiveMenus(), false);
}

TEST_F(LicenseViewer, OkOutsideADialogDoesNothing) {
    LicenseComponent viewer;
    show(viewer, 400, 300);
    // The middle of the 150 x 24 button.
    click(viewer.okButton(), 75, 12);
    EXPECT_TRUE(viewer.isShowing());
}
