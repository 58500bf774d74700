// The standard widgets in a real window under the application look-and-feel, driven by injected mouse events.
#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "widgets/AppLookAndFeel.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

// A text button, a toggle, a combo box, a label, a scroll bar and a progress bar, one row each.
class WidgetPanel : public juce::Component {
public:
    WidgetPanel() {
        combo.addItem("Path tracing", 1);
        combo.addItem("Direct lighting", 2);
        combo.setSelectedId(1, juce::dontSendNotification);
        label.setText("Samples per pixel", juce::dontSendNotification);
        scrollBar.setRangeLimits(0.0, 100.0);
        scrollBar.setCurrentRange(20.0, 30.0);
        for (juce::Component* child : std::initializer_list<juce::Component*>{&button, &toggle, &combo, &label,
                                                                               &scrollBar, &progressBar})
            addAndMakeVisible(child);
    }
    void paint(juce::Graphics& g) override { g.fillAll(Veltra::getAppLookAndFeel().getDialogBackgroundColour()); }
    void resized() override {
        juce::Rectangle<int> area = getLocalBounds().reduced(10);
        const auto row = [&area](int height) {
            const juce::Rectangle<int> taken = area.removeFromTop(height);
            area.removeFromTop(6);
            return taken;
        };
        button.setBounds(row(20).withWidth(80));
        toggle.setBounds(row(18));
        combo.setBounds(row(18).withWidth(160));
        label.setBounds(row(18));
        scrollBar.setBounds(row(14));
        progressBar.setBounds(row(20));
    }

    juce::TextButton button{"Render"};
    juce::ToggleButton toggle{"Show grid"};
    juce::ComboBox combo;
    juce::Label label;
    juce::ScrollBar scrollBar{false};
    double progress = 0.4;
    juce::ProgressBar progressBar{progress};
};

// Menus, tabs, toolbars and outlines for a person to look at: menu items painted as a popup menu paints them,
// tab bars at the top and the left, toolbars at the top and the left, a group outline and a busy progress bar.
class ChromePanel : public juce::Component {
public:
    ChromePanel() {
        for (auto* bar : {&topTabs, &leftTabs}) {
            bar->addTab("Render viewport", juce::Colour(0xff454545), -1);
            bar->addTab("Log", juce::Colour(0xff454545), -1);
            bar->setCurrentTabIndex(0);
        }
        topToolbar.setVertical(false);
        leftToolbar.setVertical(true);
        group.setText("Film settings");
        for (juce::Component* child : std::initializer_list<juce::Component*>{&topToolbar, &leftToolbar, &topTabs,
                                                                               &leftTabs, &group, &busy})
            addAndMakeVisible(child);
    }
    void paint(juce::Graphics& g) override {
        Veltra::AppLookAndFeel& lookAndFeel = Veltra::getAppLookAndFeel();
        g.fillAll(lookAndFeel.getDialogBackgroundColour());
        // A popup menu of five entries at the right.
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(menuArea.getPosition());
        lookAndFeel.drawPopupMenuBackground(g, menuArea.getWidth(), menuArea.getHeight());
        const struct {
            const char* text;
            const char* shortcut;
            bool separator, active, highlighted, ticked, subMenu;
        } items[] = {{"Open project...", "Ctrl+O", false, true, false, false, false},
                     {"Save project", "Ctrl+S", false, true, true, false, false},
                     {"", "", true, true, false, false, false},
                     {"Show grid", "", false, true, false, true, false},
                     {"Recent projects", "", false, true, false, false, true},
                     {"Export passes", "", false, false, false, false, false}};
        int y = 2;
        for (const auto& item : items) {
            const int height = item.separator ? 8 : 18;
            lookAndFeel.drawPopupMenuItem(g, {0, y, menuArea.getWidth(), height}, item.separator, item.active,
                                          item.highlighted, item.ticked, item.subMenu, item.text, item.shortcut,
                                          nullptr, nullptr);
            y += height;
        }
    }
    void resized() override {
        topToolbar.setBounds(0, 0, getWidth(), 26);
        leftToolbar.setBounds(0, 26, 26, getHeight() - 26);
        topTabs.setBounds(36, 36, 240, 24);
        leftTabs.setBounds(36, 70, 24, 200);
        group.setBounds(70, 70, 200, 100);
        busy.setBounds(70, 180, 200, 20);
        menuArea = {300, 36, 190, 120};
    }

    juce::Toolbar topToolbar, leftToolbar;
    juce::TabbedButtonBar topTabs{juce::TabbedButtonBar::TabsAtTop};
    juce::TabbedButtonBar leftTabs{juce::TabbedButtonBar::TabsAtLeft};
    juce::GroupComponent group;
    double busyProgress = -1.0;
    juce::ProgressBar busy{busyProgress};
    juce::Rectangle<int> menuArea;
};

class LookAndFeelWindow : public testsupport::GuiTest {
protected:
    void TearDown() override {
        GuiTest::TearDown();
        panel.reset();
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    std::unique_ptr<WidgetPanel> panel = std::make_unique<WidgetPanel>();
};

TEST_F(LookAndFeelWindow, ClickTicksTheToggle) {
    show(*panel, 300, 200);
    juce::ToggleButton& toggle = panel->toggle;
    const juce::Colour before = pixel(toggle, 9, 9);
    click(toggle, 9, 9);
    EXPECT_TRUE(toggle.getToggleState());
    EXPECT_NE(before, lookAndFeel.getBrightTextColour());
    EXPECT_EQ(pixel(toggle, 9, 9), lookAndFeel.getBrightTextColour()) << "the tick fills the box's centre";
    click(toggle, 9, 9);
    EXPECT_FALSE(toggle.getToggleState());
}

// A query of the pointer on the toolkit's own connection reads the waiting release into its queue, where the
// toolkit alone would leave it until more X data came; the fixture has it handled all the same.
TEST_F(LookAndFeelWindow, ASystemReleaseReadAheadByAQueryStillClicks) {
    show(*panel, 300, 200);
    juce::TextButton& button = panel->button;
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    systemPointer(button, 20, 10);
    ASSERT_TRUE(runLoopUntil([&] { return button.isMouseOver() && systemPointerIsOver(button); }));
    systemButton(true);
    ASSERT_TRUE(runLoopUntil([] { return juce::ModifierKeys::currentModifiers.isLeftButtonDown(); }));
    runLoopFor(50);  // the pressed button's paint and its completion event
    systemButton(false);
    juce::Desktop::getMousePosition();
    EXPECT_TRUE(runLoopUntil([&clicks] { return clicks == 1; }, 1000)) << "the release waited in the queue";
}

// A button the window never showed pressed flashes its pressed state after the click, and the end of that flash
// reads the window system's pointer, parked away from the window, which took back a press made meanwhile: the
// next click of the same button came too soon and was lost. Each second press is held past the flash.
TEST_F(LookAndFeelWindow, ASecondClickOfAButtonRightAfterTheFirstStillClicks) {
    show(*panel, 300, 200);
    juce::TextButton& button = panel->button;
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    for (int pair = 1; pair <= 10; ++pair) {
        click(button, 20, 10);
        press(button, 20, 10);
        runLoopFor(150);
        EXPECT_TRUE(button.isDown()) << "pair " << pair;
        release(button, 20, 10);
        ASSERT_EQ(clicks, 2 * pair) << "pair " << pair;
    }
}

TEST_F(LookAndFeelWindow, HoveringTheButtonBrightensItsGradient) {
    show(*panel, 300, 200);
    juce::TextButton& button = panel->button;
    const juce::Colour resting = pixel(button, 6, 4);
    move(button, 40, 10);
    ASSERT_TRUE(button.isOver());
    const juce::Colour hovered = pixel(button, 6, 4);
    EXPECT_GT(hovered.getBrightness(), resting.getBrightness());
    move(*panel, 250, 190);
    EXPECT_EQ(pixel(button, 6, 4), resting);
}

TEST_F(LookAndFeelWindow, ScreenshotIsWritten) {
    show(*panel, 300, 200);
    click(panel->toggle, 9, 9);
    move(panel->button, 40, 10);
    const juce::File file = screenshot();
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_GT(file.getSize(), 1000);
    EXPECT_EQ(file.getFileName(), "LookAndFeelWindow.ScreenshotIsWritten.png");
}

TEST_F(LookAndFeelWindow, LabelBeingEditedPaintsNothing) {
    show(*panel, 300, 200);
    juce::Label& label = panel->label;
    lookAndFeel.styleLabelAsField(label);
    label.setEditable(true);
    label.showEditor();
    ASSERT_TRUE(label.isBeingEdited());
    juce::Image image(juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
    {
        juce::Graphics g(image);
        lookAndFeel.drawLabelWithFill(g, label, 0.5);
    }
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
    label.hideEditor(true);
    EXPECT_NE(pixel(label, 2, label.getHeight() / 2).getAlpha(), 0) << "the field shows again";
}

TEST_F(LookAndFeelWindow, WheelDragAndKeysReachTheWidgets) {
    show(*panel, 300, 200);
    juce::ScrollBar& bar = panel->scrollBar;
    const double start = bar.getCurrentRangeStart();
    wheel(bar, static_cast<float>(bar.getWidth()) / 2.0f, 7.0f, -0.5f, 0.0f);
    const double wheeled = bar.getCurrentRangeStart();
    EXPECT_GT(wheeled, start);

    // The thumb covers a tenth of the track (range 10 of 100) from the range start on.
    const float track = static_cast<float>(bar.getWidth() - 2 * bar.getHeight());
    const float thumbCentre = static_cast<float>(bar.getHeight()) + track * static_cast<float>((wheeled + 5.0) / 100.0);
    move(bar, thumbCentre, 7.0f);
    press(bar, thumbCentre, 7.0f);
    drag(bar, thumbCentre + 40.0f, 7.0f);
    release(bar, thumbCentre + 40.0f, 7.0f);
    EXPECT_GT(bar.getCurrentRangeStart(), wheeled + 5.0);

    panel->combo.grabKeyboardFocus();
    key(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(panel->combo.getSelectedId(), 2);
}

TEST_F(LookAndFeelWindow, MenusTabsAndToolbarsScreenshot) {
    ChromePanel chrome;
    show(chrome, 500, 290);
    EXPECT_NE(pixel(chrome, 400, 36 + 2 + 18 + 9), pixel(chrome, 400, 36 + 2 + 9)) << "the highlighted item";
    EXPECT_TRUE(screenshot().existsAsFile());
    GuiTest::TearDown();
}

}  // namespace
