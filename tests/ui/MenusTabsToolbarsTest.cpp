// Popup menu sizes, tab shapes and widths, and the toolbar background, from the look-and-feel.
#include <gtest/gtest.h>

#include "ImageDrawing.h"
#include "testsupport/LogCapture.h"

namespace {

using uitest::paintImage;

// Checks what the look-and-feel computes and draws for menus, tabs and toolbars by calling its
// methods directly. Real tab bars and toolbars supply the geometry those methods read, such as
// orientation, size and position in a parent. Tab shapes are probed with points inside and outside
// the path, while a log capture counts the lines written as they are built. Toolbar backgrounds
// are painted into an image of the toolbar's size and judged by single pixels.
const std::string kMissingShapeLine =
    "TODO: implementation missing (virtual void AppLookAndFeel::createTabButtonShape(juce::TabBarButton &, "
    "juce::Path &, bool, bool))";

TEST(PopupMenu, ItemsAreEighteenHighWhateverTheMenuAsks) {
    Veltra::AppLookAndFeel lookAndFeel;
    int width = 0, height = 0;
    lookAndFeel.getIdealPopupMenuItemSize("Open project...", false, 30, width, height);
    EXPECT_EQ(height, 18);
    const juce::Font font = lookAndFeel.getPopupMenuFont();
    // The sum is cut, not rounded: a font 13 high and a text 90 wide give 15.6 + 90 + 20 = 125.6,
    // so 125.
    EXPECT_EQ(width, static_cast<int>(std::floor(font.getHeight() * 1.2f + font.getStringWidthFloat("Open project...") + 20.0f)));

    // A separator has a fixed size; the height of 30 asked for is ignored here too.
    lookAndFeel.getIdealPopupMenuItemSize({}, true, 30, width, height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 8);
}

class TabBar : public ::testing::Test {
protected:
    juce::TabBarButton& tabIn(juce::TabbedButtonBar::Orientation orientation, const juce::String& name) {
        // Replacing the bar deletes the previous one with its buttons, so a tab returned by an
        // earlier call must not be used after this.
        bar = std::make_unique<juce::TabbedButtonBar>(orientation);
        bar->setLookAndFeel(&lookAndFeel);
        bar->addTab(name, juce::Colours::darkgrey, -1);
        bar->addTab("Log", juce::Colours::darkgrey, -1);
        bar->setBounds(0, 0, bar->isVertical() ? 30 : 400, bar->isVertical() ? 400 : 30);
        return *bar->getTabButton(0);
    }
    void TearDown() override {
        // The bar is null when a test has not called tabIn.
        if (bar != nullptr) bar->setLookAndFeel(nullptr);
    }

    // Declared before the bar, so it is destroyed after the bar that refers to it.
    Veltra::AppLookAndFeel lookAndFeel;
    std::unique_ptr<juce::TabbedButtonBar> bar;
};

TEST_F(TabBar, TabsAwayFromTheTopAreRectanglesAndSaySo) {
    for (auto orientation : {juce::TabbedButtonBar::TabsAtLeft, juce::TabbedButtonBar::TabsAtRight,
                             juce::TabbedButtonBar::TabsAtBottom}) {
        SCOPED_TRACE(orientation);
        juce::TabBarButton& tab = tabIn(orientation, "Scene");
        // Created after the tab, so that lines logged while the bar is laid out stay out of the
        // counts.
        testsupport::LogCapture log;
        juce::Path shape;
        lookAndFeel.createTabButtonShape(tab, shape, false, false);
        EXPECT_EQ(shape.getBounds(), tab.getLocalBounds().toFloat());
        // With a corner arc of radius 3 centred at (3, 3), this point is about 3.96 from the
        // centre and so outside.
        EXPECT_FALSE(shape.contains(0.2f, 0.2f)) << "corners curved by 3";
        EXPECT_EQ(log.count(kMissingShapeLine), 1);
        lookAndFeel.createTabButtonShape(tab, shape, false, false);
        EXPECT_EQ(log.count(kMissingShapeLine), 2) << "one line per shape built";
    }
}

TEST_F(TabBar, TopTabsSlantOnTheRightWithoutComplaint) {
    juce::TabBarButton& tab = tabIn(juce::TabbedButtonBar::TabsAtTop, "Scene");
    testsupport::LogCapture log;
    juce::Path shape;
    lookAndFeel.createTabButtonShape(tab, shape, false, false);
    EXPECT_TRUE(log.lines().empty());
    const float w = static_cast<float>(tab.getWidth()), h = static_cast<float>(tab.getHeight());
    EXPECT_TRUE(shape.contains(6.0f, h / 2.0f)) << "straight left side";
    // The same column, 8 from the right, is outside near the top and inside near the bottom, so
    // the edge moves outwards on its way down.
    EXPECT_FALSE(shape.contains(w - 8.0f, 6.0f)) << "slanted right side";
    EXPECT_TRUE(shape.contains(w - 8.0f, h - 2.0f));
}

TEST_F(TabBar, TopTabBestWidthHoldsItsTitleText) {
    for (const char* name : {"Render viewport", "Log", "Node graph editor (2)"}) {
        SCOPED_TRACE(name);
        juce::TabBarButton& tab = tabIn(juce::TabbedButtonBar::TabsAtTop, name);
        const float textWidth = lookAndFeel.getTitleFont().getStringWidthFloat(name);
        // A title 100 wide gives 143.46, cut to 143.
        EXPECT_EQ(lookAndFeel.getTabButtonBestWidth(tab, 30), static_cast<int>(38.0f + textWidth + 5.46f));
    }
}

// A toolbar placed in a parent as the work pane places it.
juce::Image paintToolbar(Veltra::AppLookAndFeel& lookAndFeel, bool vertical, juce::Rectangle<int> bounds) {
    juce::Component parent;
    juce::Toolbar toolbar;
    toolbar.setVertical(vertical);
    parent.setBounds(0, 0, 400, 400);
    parent.addAndMakeVisible(toolbar);
    toolbar.setBounds(bounds);
    return paintImage(bounds.getWidth(), bounds.getHeight(), [&](juce::Graphics& g) {
        lookAndFeel.paintToolbarBackground(g, bounds.getWidth(), bounds.getHeight(), toolbar);
    });
}

TEST(ToolbarBackground, CornerHeightIsCutToALowToolbar) {
    Veltra::AppLookAndFeel lookAndFeel;
    const juce::Image image = paintToolbar(lookAndFeel, false, {0, 0, 100, 8});
    // A top toolbar rounds its top corners in boxes 12 wide and as high as the bar: the arc meets the left
    // edge half way down.
    EXPECT_LT(image.getPixelAt(0, 0).getAlpha(), 40);
    // The arc is a quarter of an ellipse with radii 6 and 4, so it reaches the left edge at y = 4
    // and row 3 is almost fully covered.
    EXPECT_GT(image.getPixelAt(0, 3).getAlpha(), 200);
    EXPECT_EQ(image.getPixelAt(0, 7).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(50, 0).getAlpha(), 255);
}

TEST(ToolbarBackground, VerticalToolbarDarkensTowardsItsPaneEdge) {
    Veltra::AppLookAndFeel lookAndFeel;
    struct Case {
        int x;
        bool darkerOnTheRight;
    };
    // Positions 9 and 10 bracket the switch of direction; 0 and 200 show that it holds further
    // away.
    for (const Case& c : {Case{0, false}, Case{9, false}, Case{10, true}, Case{200, true}}) {
        SCOPED_TRACE(c.x);
        const juce::Image image = paintToolbar(lookAndFeel, true, {c.x, 20, 30, 200});
        const float left = image.getPixelAt(3, 100).getBrightness();
        const float right = image.getPixelAt(26, 100).getBrightness();
        EXPECT_EQ(right < left, c.darkerOnTheRight);
        // Equal brightness would satisfy the comparison above in the two false cases, so a flat
        // fill has to be ruled out separately.
        EXPECT_NE(right, left);
    }
}

}  // namespace
