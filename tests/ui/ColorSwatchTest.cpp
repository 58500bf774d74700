// The colour swatch in a window, driven by real mouse events: its painting with and without gamma and when
// disabled, the picker's call-out, pop-up clicks handed to the row below, and the colours coming back.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/ColorSwatch.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using namespace Veltra;

// Drives two colour swatches, side by side in a row component, with mouse events and checks them
// by pixels and recorded calls. The fixture shows the row in a window before a test starts; a test
// then clicks, lets the message loop run and looks at what came out: pixels, the colours the
// listener collected, or the presses the row was handed. The listener is attached to the first
// swatch alone. Call-outs sit on the desktop and not in the row, so the fixture searches for them
// there and closes them before it tears anything else down.
class SwatchHeard : public ColorSwatch::Listener {
public:
    void colorChanged(ColorSwatch& swatch) override { colours.push_back(swatch.color()); }
    std::vector<ColorF> colours;
};

// The row under the swatches: it takes clicks and records the presses it is handed.
class SwatchRow : public juce::Component {
public:
    SwatchRow() : linear(false), display(true) {
        addAndMakeVisible(linear);
        addAndMakeVisible(display);
    }
    void paint(juce::Graphics& g) override { g.fillAll(getAppLookAndFeel().getDialogBackgroundColour()); }
    void resized() override {
        // Both swatches are 60 by 20, so (30, 10) in a swatch's own coordinates is its middle and
        // (30, 0) lies on its top edge.
        linear.setBounds(10, 10, 60, 20);
        display.setBounds(80, 10, 60, 20);
    }
    void mouseDown(const juce::MouseEvent& event) override { presses.push_back(event.mods); }

    ColorSwatch linear, display;
    std::vector<juce::ModifierKeys> presses;
};

class ColorSwatchTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        row = std::make_unique<SwatchRow>();
        row->linear.setListener(&heard);
        show(*row, 150, 40);
    }
    void TearDown() override {
        // An open call-out shows a picker that a swatch hands out, so it goes before the row. The
        // row is reset here and not left to the destructor: heard is declared after it and would
        // be destroyed first, while the swatch still had it as its listener.
        closeCallOuts();
        GuiTest::TearDown();
        row.reset();
    }
    static juce::CallOutBox* openCallOut() {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::CallOutBox*>(juce::Desktop::getInstance().getComponent(i))) return box;
        return nullptr;
    }
    void closeCallOuts() {
        while (juce::CallOutBox* box = openCallOut()) {
            // dismiss() only posts a message, so the loop has to run before the box goes. The box
            // may be deleted meanwhile, which is why the condition compares its address and
            // doesn't use the object.
            box->dismiss();
            runLoopUntil([box] { return openCallOut() != box; }, 2000);
        }
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    std::unique_ptr<SwatchRow> row;
    SwatchHeard heard;
};

TEST_F(ColorSwatchTest, PaintsLinearGreyThroughTheGammaAndDisplayGreyAsItIs) {
    // No colour has been set, so these are the initial ones. The numbers fit a grey of 0.5: 0.5 *
    // 255 = 127.5, cut to 127, and 0.5 to the power 1/2.2 is about 0.73, which gives 186.
    EXPECT_EQ(pixel(row->linear, 30, 10), juce::Colour(186, 186, 186));
    EXPECT_EQ(pixel(row->display, 30, 10), juce::Colour(127, 127, 127));
    EXPECT_EQ(pixel(row->linear, 30, 0), juce::Colour(0xffacacac)) << "the outline";
    row->linear.setEnabled(false);
    runLoopFor(10);
    EXPECT_EQ(pixel(row->linear, 30, 10), juce::Colour(186, 186, 186).darker(0.4f));
    EXPECT_TRUE(screenshot().existsAsFile());
}

TEST_F(ColorSwatchTest, SetColorStoresEveryChannelAndTellsNobody) {
    row->linear.setColor({0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(row->linear.color(), (ColorF{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_TRUE(heard.colours.empty());
}

TEST_F(ColorSwatchTest, AClickOpensThePickerWhoseChangesComeBackKeepingAlpha) {
    row->linear.setColor({0.5f, 0.25f, 0.125f, 0.3f});
    click(row->linear, 30, 10);
    ASSERT_TRUE(runLoopUntil([] { return openCallOut() != nullptr; }, 2000)) << "a call-out opens";
    ColorPicker2Component& picker = row->linear.picker();
    EXPECT_TRUE(picker.isShowing());
    EXPECT_EQ(picker.getBounds(), juce::Rectangle<int>(0, 0, 260, 418));
    // Gives a late notification time to arrive; without the wait the empty list would prove
    // little.
    runLoopFor(20);
    EXPECT_TRUE(heard.colours.empty()) << "opening with the colour the swatch holds changes nothing";
    screenshotOf(*openCallOut(), "call-out");

    picker.setRgb(0.9f, 0.1f, 0.1f);
    runLoopFor(20);
    ASSERT_EQ(heard.colours.size(), 1u);
    float r = 0, g = 0, b = 0;
    // The expected colour is read back from the picker, so rounding inside it can't fail the test;
    // alpha comes from the setColor call above.
    picker.getColor(r, g, b);
    EXPECT_EQ(heard.colours[0], (ColorF{r, g, b, 0.3f})) << "alpha stays";
    EXPECT_EQ(row->linear.color().a, 0.3f);

    closeCallOuts();
    click(row->linear, 30, 10);
    ASSERT_TRUE(runLoopUntil([] { return openCallOut() != nullptr; }, 2000));
    runLoopFor(20);
    EXPECT_EQ(heard.colours.size(), 1u) << "reopening without a change sends nothing";
}

TEST_F(ColorSwatchTest, ADisabledSwatchOpensNothingAndPopupClicksReachTheRow) {
    row->linear.setEnabled(false);
    click(row->linear, 30, 10);
    runLoopFor(50);
    EXPECT_EQ(openCallOut(), nullptr);
    EXPECT_TRUE(row->presses.empty());

    EXPECT_EQ(row->linear.mouseTarget(), row.get());
    click(row->linear, 30, 10, juce::ModifierKeys::rightButtonModifier);
    row->linear.setEnabled(true);
    // One pop-up click goes to the disabled swatch and one to an enabled swatch, so the two
    // presses counted below show that both states pass it on.
    click(row->display, 30, 10, juce::ModifierKeys::rightButtonModifier);
    runLoopFor(50);
    EXPECT_EQ(openCallOut(), nullptr) << "a pop-up click opens no picker";
    ASSERT_EQ(row->presses.size(), 2u);
    EXPECT_TRUE(row->presses[0].isRightButtonDown());
}

}  // namespace
