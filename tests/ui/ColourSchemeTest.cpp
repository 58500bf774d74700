// The colour scheme: the toolkit's colour table, the application's own field-fill id and the colour accessors.
#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "testsupport/LogCapture.h"
#include "widgets/AppLookAndFeel.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using Veltra::AppLookAndFeel;

struct ColourRow {
    const char* name;
    int id;
    juce::uint32 argb;
};

// Every row of the scheme's table, with the ids spelled out so that a renamed or renumbered toolkit id shows.
const ColourRow kSchemeTable[] = {
    {"CaretComponent::caretColourId", 0x1000204, 0xffe5e5e5},
    {"ResizableWindow::backgroundColourId", 0x1005700, 0xff454545},
    {"DocumentWindow::textColourId", 0x1005701, 0xffe5e5e5},
    {"AlertWindow::backgroundColourId", 0x1001800, 0xff252525},
    {"AlertWindow::textColourId", 0x1001810, 0xffe5e5e5},
    {"ComboBox::textColourId", 0x1000a00, 0xffe5e5e5},
    {"PopupMenu::textColourId", 0x1000600, 0xffe5e5e5},
    {"PopupMenu::headerTextColourId", 0x1000601, 0xffffffff},
    {"PopupMenu::highlightedBackgroundColourId", 0x1000900, 0xff9f7f00},
    {"PopupMenu::backgroundColourId", 0x1000700, 0xff252525},
    {"ColourSelector::backgroundColourId", 0x1007000, 0xff252525},
    {"ColourSelector::labelTextColourId", 0x1007001, 0xffe5e5e5},
    {"Label::backgroundColourId", 0x1000280, 0x00000000},
    {"Label::outlineColourId", 0x1000282, 0x00000000},
    {"Label::textColourId", 0x1000281, 0xffe5e5e5},
    {"fieldFillColourId", 0x100001, 0xff000000},
    {"TextEditor::textColourId", 0x1000201, 0xffe5e5e5},
    {"TextEditor::backgroundColourId", 0x1000200, 0xff555555},
    {"TextEditor::highlightColourId", 0x1000202, 0xff9f7f00},
    {"TextEditor::outlineColourId", 0x1000205, 0xff000000},
    {"TextEditor::focusedOutlineColourId", 0x1000206, 0xff808080},
    {"ToggleButton::textColourId", 0x1006501, 0xffe5e5e5},
    {"Slider::textBoxOutlineColourId", 0x1001700, 0xffe5e5e5},
    {"Slider::textBoxTextColourId", 0x1001400, 0xffe5e5e5},
    {"Slider::textBoxBackgroundColourId", 0x1001500, 0xff252525},
    {"Slider::thumbColourId", 0x1001300, 0xffffffff},
    {"Slider::trackColourId", 0x1001310, 0xff252525},
    {"ScrollBar::thumbColourId", 0x1000400, 0xff646464},
    {"ScrollBar::trackColourId", 0x1000401, 0xffffffff},
    {"ProgressBar::backgroundColourId", 0x1001900, 0xff252525},
    {"ProgressBar::foregroundColourId", 0x1001a00, 0xff383838},
    {"TextButton::textColourOnId", 0x1000103, 0xffe5e5e5},
    {"TextButton::textColourOffId", 0x1000102, 0xffe5e5e5},
    {"TextButton::buttonColourId", 0x1000100, 0xff252525},
    {"TextButton::buttonOnColourId", 0x1000101, 0xff252525},
    {"TreeView::dragAndDropIndicatorColourId", 0x1000502, 0xff9f7f00},
    {"ListBox::backgroundColourId", 0x1002800, 0xff252525},
    {"ListBox::textColourId", 0x1002820, 0xffe5e5e5},
    {"DirectoryContentsDisplayComponent::textColourId", 0x1000541, 0xffe5e5e5},
    {"FileChooserDialogBox::titleTextColourId", 0x1000850, 0xffe5e5e5},
    {"Toolbar::buttonMouseOverBackgroundColourId", 0x1003220, 0x05ffffff},
    {"Toolbar::buttonMouseDownBackgroundColourId", 0x1003230, 0x09ffffff},
    {"Toolbar::backgroundColourId", 0x1003200, 0xff252525},
    {"Toolbar::labelTextColourId", 0x1003240, 0xffe5e5e5},
    {"Toolbar::separatorColourId", 0x1003210, 0x7fe5e5e5},
    {"Toolbar::editingModeOutlineColourId", 0x1003250, 0xffe5e5e5},
    {"CodeEditorComponent::backgroundColourId", 0x1004500, 0xff1a1a1a},
    {"CodeEditorComponent::highlightColourId", 0x1004502, 0xff9f7f00},
    {"CodeEditorComponent::defaultTextColourId", 0x1004503, 0xffe5e5e5},
    {"CodeEditorComponent::lineNumberBackgroundId", 0x1004504, 0xff2f2f2f},
    {"CodeEditorComponent::lineNumberTextId", 0x1004505, 0xff6a6a6a},
};

// The size check makes adding or dropping a row a deliberate act, since the number here has to
// change with the table.
TEST(ColourScheme, EveryTableRowHasItsValue) {
    ASSERT_EQ(std::size(kSchemeTable), 51u);
    AppLookAndFeel lookAndFeel;
    for (const ColourRow& row : kSchemeTable) {
        SCOPED_TRACE(row.name);
        // Asked first because findColour() answers an unknown id with opaque black, which is just
        // what the rows for fieldFillColourId and TextEditor::outlineColourId expect: without this
        // check they would pass even if the scheme left them out.
        ASSERT_TRUE(lookAndFeel.isColourSpecified(row.id));
        EXPECT_EQ(lookAndFeel.findColour(row.id).getARGB(), row.argb);
    }
}

// A sample of the table's numbers against the toolkit's own constants. If this fails along with
// the table test, the ids have moved and the colours need not be wrong.
TEST(ColourScheme, TableIdsAreTheToolkitsOwn) {
    EXPECT_EQ(Veltra::fieldFillColourId, 0x100001);
    EXPECT_EQ(juce::ScrollBar::thumbColourId, 0x1000400);
    EXPECT_EQ(juce::ProgressBar::foregroundColourId, 0x1001a00);
    EXPECT_EQ(juce::CodeEditorComponent::lineNumberTextId, 0x1004505);
    EXPECT_EQ(juce::Toolbar::separatorColourId, 0x1003210);
    EXPECT_EQ(juce::FileChooserDialogBox::titleTextColourId, 0x1000850);
}

TEST(ColourScheme, IdsOutsideTheTableKeepTheVersionTwoValues) {
    AppLookAndFeel lookAndFeel;
    juce::LookAndFeel_V2 versionTwo;
    // Each of these enumerators belongs to a different unnamed enum type; the casts to int give
    // the braced list one element type, without which the loop wouldn't compile.
    for (int id : {int(juce::ScrollBar::backgroundColourId), int(juce::TooltipWindow::backgroundColourId),
                   int(juce::TooltipWindow::textColourId), int(juce::TextEditor::shadowColourId),
                   int(juce::PopupMenu::highlightedTextColourId), int(juce::GroupComponent::outlineColourId)}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(lookAndFeel.findColour(id), versionTwo.findColour(id));
    }
}

TEST(ColourScheme, AccessorsGiveTheFifteenColours) {
    AppLookAndFeel lookAndFeel;
    // The pairs hold references and not copies, because the second half of the test needs the
    // address of the colour that each accessor returned.
    const std::pair<const char*, const juce::Colour&> rows[] = {
        {"text", lookAndFeel.getTextColour()},
        {"bright text", lookAndFeel.getBrightTextColour()},
        {"highlight", lookAndFeel.getHighlightColour()},
        {"shade", lookAndFeel.getShadeColour()},
        {"dark panel", lookAndFeel.getDarkPanelColour()},
        {"separator", lookAndFeel.getSeparatorColour()},
        {"background", lookAndFeel.getBackgroundColour()},
        {"dialog background", lookAndFeel.getDialogBackgroundColour()},
        {"mid grey", lookAndFeel.getMidGreyColour()},
        {"field background", lookAndFeel.getFieldBackgroundColour()},
        {"read-only background", lookAndFeel.getReadOnlyBackgroundColour()},
        {"dim text", lookAndFeel.getDimTextColour()},
        {"ok", lookAndFeel.getOkColour()},
        {"warning", lookAndFeel.getWarningColour()},
        {"error", lookAndFeel.getErrorColour()},
    };
    // Matched to rows by position, so the two lists must keep the same order. Dim text is the text
    // colour with alpha 0x99, which is 153 of 255 or 0.6.
    const juce::uint32 expected[] = {0xffe5e5e5, 0xffffffff, 0xff9f7f00, 0xff000000, 0xff1b1b1b,
                                     0xff000000, 0xff252525, 0xff454545, 0xff808080, 0xff252525,
                                     0xff393939, 0x99e5e5e5, 0xff00ff00, 0xffffa500, 0xffff0000};
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].first);
        EXPECT_EQ(rows[i].second.getARGB(), expected[i]);
    }
    // The accessors hand out the members themselves: references into this object, one per colour.
    const auto* begin = reinterpret_cast<const char*>(&lookAndFeel);
    // One past the object's last byte, so a member's address satisfies begin <= address < end.
    const auto* end = begin + sizeof(lookAndFeel);
    std::set<const juce::Colour*> addresses;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        const auto* address = reinterpret_cast<const char*>(&row.second);
        EXPECT_TRUE(address >= begin && address < end) << "a member of the look-and-feel, not a shared colour";
        addresses.insert(&row.second);
    }
    // Several colours have equal values, such as shade and separator (black) or background and
    // field background (0xff252525). Comparing values can't tell whether two accessors return the
    // same member; fifteen different addresses can.
    EXPECT_EQ(addresses.size(), std::size(rows));
}

TEST(ColourScheme, ContrastingKeepsTheHueAgainstTheDialogBackground) {
    AppLookAndFeel lookAndFeel;
    // Pure red has a perceived brightness of about 0.49 and the dialog background, grey 0x45,
    // about 0.27. The gap of 0.22 is below the 0.4 asked for further down, so the colour has to be
    // changed.
    const juce::Colour red = lookAndFeel.contrastWithDialogBackground(lookAndFeel.getErrorColour());
    EXPECT_EQ(red.getRed(), 0xff);
    EXPECT_GT(red.getRed(), red.getGreen() + 60) << "still red, made light";
    // Equal green and blue mean that white was mixed in and the hue stayed. Together with the two
    // limits around this line they must lie between about 134 and 194: lower is too dark against
    // the background, higher is no longer clearly red.
    EXPECT_EQ(red.getGreen(), red.getBlue());
    EXPECT_GT(red.getPerceivedBrightness(), lookAndFeel.getDialogBackgroundColour().getPerceivedBrightness() + 0.4f);
    // A colour that stands out already is returned as it is.
    EXPECT_EQ(lookAndFeel.contrastWithDialogBackground(juce::Colours::white), juce::Colours::white);
}

TEST(GetAppLookAndFeel, AnInstalledOneIsReturned) {
    testsupport::AppLookAndFeelScope lookAndFeel;
    EXPECT_EQ(&Veltra::getAppLookAndFeel(), &lookAndFeel);
}

// No scope object is created here, so both calls take the path for a missing look-and-feel.
TEST(GetAppLookAndFeel, StandsInWithOneErrorWhenNoneIsInstalled) {
    AppLookAndFeel& first = Veltra::getAppLookAndFeel();
    AppLookAndFeel& second = Veltra::getAppLookAndFeel();
    EXPECT_EQ(&first, &second) << "one process-wide stand-in";
    EXPECT_NE(static_cast<juce::LookAndFeel*>(&first), &juce::LookAndFeel::getDefaultLookAndFeel());
    EXPECT_EQ(first.getBackgroundColour().getARGB(), 0xff252525u);
}

// The error is reported once per process: counted in a fresh process, where no earlier case of this program
// can have reported it already.
TEST(GetAppLookAndFeel, ReportsTheMissingLookAndFeelOncePerProcess) {
    // The threadsafe style starts the test program again for the child process and runs this test
    // in it. A plain fork would inherit the record that the error was already reported, and the
    // count would be 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_EXIT matches the child's stderr, so the child prints the count and the first line
    // there. Three calls must give one line, hence "reported 1 times". _Exit ends the child at
    // once, without static destructors or exit handlers, so its status is the 0 expected here.
    EXPECT_EXIT(
        {
            testsupport::LogCapture log;
            for (int call = 0; call < 3; ++call) Veltra::getAppLookAndFeel();
            const std::vector<std::string> lines = log.lines();
            std::fprintf(stderr, "reported %zu times: %s\n", lines.size(), lines.empty() ? "" : lines[0].c_str());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "reported 1 times: .*look-and-feel is not installed");
}

}  // namespace
