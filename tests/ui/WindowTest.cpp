// The standard widgets in a real window under the application look-and-feel, driven by injected mouse events.
#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "widgets/AppLookAndFeel.h"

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

class LookAndFeelWindow : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    }
    void TearDown() override {
        GuiTest::TearDown();
        panel.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    Veltra::AppLookAndFeel lookAndFeel;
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

}  // namespace
