// The look-and-feel's widget factories: sizes from the main font's metrics, the settings each applies, and the
// parent they add to.
#include <vector>

#include <gtest/gtest.h>

#include "widgets/AppLookAndFeel.h"
#include "widgets/MiniIconButton.h"
#include "widgets/NumericBox.h"
#include "widgets/TitleComponent.h"
#include "widgets/UeberSlider.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using Veltra::ComboBoxItem;

// Creates widgets through the look-and-feel's factories and compares their bounds, settings and
// parent with expected values. Where a size depends on a text, the test measures that text with
// the same main font through textWidth and adds the widget's fixed extra, so the expectation
// follows the font. The look-and-feel scope is declared before the parent and so outlives it. No
// window is opened; the widgets are examined directly, and key presses are handed to them by call.
class WidgetFactories : public ::testing::Test {
protected:
    int textWidth(const juce::String& text) const { return lookAndFeel.getFont().getStringWidth(text); }

    testsupport::AppLookAndFeelScope lookAndFeel;
    juce::Component parent;
};

TEST_F(WidgetFactories, TextEditorsBySizeAndLines) {
    struct Case {
        int width, lines;
        int expectedWidth, expectedHeight;
        bool multiLine;
    };
    // Widths 0 and -5 both fall back to the default of 78, while 120 is kept. One line is 18 high
    // and three are 44, which is 18 plus 13 for each of the two further lines.
    for (const Case& c : {Case{0, 1, 78, 18, false}, Case{-5, 1, 78, 18, false}, Case{120, 1, 120, 18, false},
                          Case{0, 3, 78, 44, true}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", lines " << c.lines);
        auto editor = lookAndFeel.createTextEditor(&parent, c.width, c.lines);
        EXPECT_EQ(editor->getWidth(), c.expectedWidth);
        EXPECT_EQ(editor->getHeight(), c.expectedHeight);
        EXPECT_EQ(editor->isMultiLine(), c.multiLine);
        EXPECT_EQ(editor->getBorder(), juce::BorderSize<int>(0));
        EXPECT_EQ(editor->getParentComponent(), &parent);
        EXPECT_TRUE(editor->isVisible());
        editor->setText("one");
        // The newline goes in at the caret, so the caret has to stand behind "one" for the result
        // to be "one\n".
        editor->moveCaretToEnd();
        editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_EQ(editor->getText(), c.multiLine ? "one\n" : "one") << "Return starts a new line when multi-line";
        if (c.multiLine) {
            editor->setText("words that are far too many for one line");
            // More than 26 pixels of text means over two lines of 13, which a text without line
            // breaks reaches only by wrapping within the 78-pixel editor.
            EXPECT_GT(editor->getTextHeight(), 2 * 13) << "word-wrapped";
        }
    }
}

TEST_F(WidgetFactories, ComboBoxesAddTheItemsWithText) {
    const std::vector<ComboBoxItem> blank{{"", 1}, {"", 2}};
    auto empty = lookAndFeel.createComboBox(&parent, "tip", blank.data(), static_cast<int>(blank.size()));
    EXPECT_EQ(empty->getNumItems(), 0);
    EXPECT_EQ(empty->getWidth(), 144);
    EXPECT_EQ(empty->getHeight(), 18);
    EXPECT_EQ(empty->getTooltip(), "tip");
    // A null item array is accepted even with a count of 3: the pointer decides, not the count,
    // and the box gets the default width of 144.
    EXPECT_EQ(lookAndFeel.createComboBox(nullptr, {}, nullptr, 3)->getWidth(), 144);

    // The ids are neither zero-based nor consecutive once 5 drops out, so a factory numbering
    // items by position would give other ids than 4 and 6.
    const std::vector<ComboBoxItem> items{{"short", 4}, {"", 5}, {"a longer text", 6}};
    auto box = lookAndFeel.createComboBox(&parent, {}, items.data(), static_cast<int>(items.size()));
    ASSERT_EQ(box->getNumItems(), 2) << "the empty text is skipped";
    EXPECT_EQ(box->getItemId(0), 4);
    EXPECT_EQ(box->getItemId(1), 6);
    // The longer text sets the width; the further 36 pixels are a fixed extra.
    EXPECT_EQ(box->getWidth(), textWidth("a longer text") + 36);
}

TEST_F(WidgetFactories, NumericBoxesKeepTheDefaultStepUnlessAStepIsPositive) {
    // Zero is tried beside a negative step because it is the boundary: a step must be above zero
    // to replace 0.001.
    for (double step : {0.0, -1.0}) {
        auto box = lookAndFeel.createNumericBox(&parent, step);
        EXPECT_EQ(box->getStep(), 0.001) << step;
        EXPECT_EQ(box->getBounds().getWidth(), 108);
        EXPECT_EQ(box->getBounds().getHeight(), 18);
    }
    EXPECT_EQ(lookAndFeel.createNumericBox(&parent, 0.5)->getStep(), 0.5);
}

TEST_F(WidgetFactories, ButtonsTogglesAndTheRest) {
    EXPECT_EQ(lookAndFeel.createTextButton(&parent, "Ok", {}, 0)->getWidth(), 0) << "only negative means default";
    auto button = lookAndFeel.createTextButton(&parent, "Ok", "tip", -1);
    EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(0, 0, 80, 20));
    EXPECT_EQ(button->getTooltip(), "tip");
    // The optional last argument replaces the default height of 20.
    EXPECT_EQ(lookAndFeel.createTextButton(&parent, "Ok", {}, 50, 30)->getBounds(), juce::Rectangle<int>(0, 0, 50, 30));

    auto toggle = lookAndFeel.createToggleButton(&parent, "Use it", "tip");
    EXPECT_EQ(toggle->getWidth(), textWidth("Use it") + 23);
    EXPECT_EQ(toggle->getHeight(), 18);
    EXPECT_EQ(toggle->getButtonText(), "Use it");

    auto label = lookAndFeel.createLabel(&parent, "Name");
    // The label is exactly as wide as its text, which leaves no room for a border; hence the zero
    // border size expected next.
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(0, 0, textWidth("Name"), 18));
    EXPECT_EQ(label->getBorderSize(), juce::BorderSize<int>(0));
    EXPECT_EQ(label->getText(), "Name");

    EXPECT_EQ(lookAndFeel.createTitle(&parent, "Section")->getBounds(),
              juce::Rectangle<int>(0, 0, textWidth("Section") + 20, 18));
    EXPECT_EQ(lookAndFeel.createUeberSlider(&parent)->getBounds(), juce::Rectangle<int>(0, 0, 14, 14));
    const juce::Image icon(juce::Image::ARGB, 12, 10, true);
    auto mini = lookAndFeel.createMiniIconButton(&parent, icon, "tip");
    // The button is the icon plus 4 pixels in both directions: 12 by 10 becomes 16 by 14.
    EXPECT_EQ(mini->getBounds(), juce::Rectangle<int>(0, 0, 16, 14));
    EXPECT_FALSE(mini->getClickingTogglesState());
    // A progress bar keeps a reference to this variable, so it is declared before the bar and
    // lives longer.
    double progress = 0.5;
    auto bar = lookAndFeel.createProgressBar(progress, &parent, "Loading");
    EXPECT_EQ(bar->getParentComponent(), &parent);

    // Without a parent nothing is added anywhere.
    EXPECT_EQ(lookAndFeel.createListBox(nullptr)->getParentComponent(), nullptr);
    EXPECT_EQ(lookAndFeel.createTableListBox(nullptr)->getModel(), nullptr);
    EXPECT_EQ(lookAndFeel.createComponent(&parent)->getParentComponent(), &parent);
}

}  // namespace
