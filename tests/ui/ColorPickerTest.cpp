// The colour picker in a window, driven by real mouse and key events: the text entry table typed into the hex
// entry, the gamma pair of the colour-space preference, slider drags keeping H, S, V and the hex in step, the
// mouse field and strip, the model preference, and screenshots of the three models.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "widgets/ColorPicker2Component.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using namespace Veltra;

// Counts the picker's change callbacks. They are delivered by the message loop, so a test runs the
// loop before it reads the count and clears the count before the step it wants to measure.
class PickerMessages : public juce::ChangeListener {
public:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// A local preferences node in the preferences slot, holding the colour-space and model preferences.
class PickerPreferences {
public:
    PickerPreferences() {
        // The change manager is in its slot before the node is created, and the destructor empties
        // the slots in reverse. Both earlier values are put back, so neither slot points at a
        // member once the object is gone.
        previousChanges_ = AppServices::setChangeManager(&changes_);
        node = root_.createNode(NT_LOCAL_APP_PREFS, 0, "prefs", false, false, {0, 0});
        previous_ = AppServices::setLocalPreferences(node);
    }
    ~PickerPreferences() {
        AppServices::setLocalPreferences(previous_);
        AppServices::setChangeManager(previousChanges_);
    }
    void set(AttributeId id, int value) { node->attributes().attribute(id).setInt(value); }
    int get(AttributeId id) const { return node->attributes().attribute(id).getInt(); }

    Node* node = nullptr;

private:
    // Declared before root_, so the node graph is destroyed first, while the change manager still
    // exists.
    ChangeManager changes_;
    ChangeManager* previousChanges_ = nullptr;
    RootNodeGraph root_{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    Node* previous_ = nullptr;
};

class ColorPickerTest : public testsupport::GuiTest {
protected:
    void TearDown() override {
        GuiTest::TearDown();
        // The picker is null in a test that never called showPicker. Otherwise it goes here,
        // before the preferences and the look-and-feel it was built with.
        if (picker != nullptr) picker->removeChangeListener(&messages);
        picker.reset();
    }

    // A picker on the dialog background, read from the preferences as they are now.
    ColorPicker2Component& showPicker(bool noGamma = false) {
        picker = std::make_unique<ColorPicker2Component>(noGamma);
        picker->addChangeListener(&messages);
        show(*picker, ColorPicker2Component::kWidth, ColorPicker2Component::kHeight);
        settle();
        return *picker;
    }
    // Delivers pending change messages and forgets them.
    void settle() {
        runLoopFor(20);
        messages.count = 0;
    }
    // Opens the hex entry's editor with a click, types the text and commits it with Return.
    void typeHex(const juce::String& text) {
        click(picker->hexEntry(), 40, 8);
        // A failed ASSERT returns from this helper only; the calling test carries on with its own
        // checks.
        ASSERT_NE(picker->hexEntry().getCurrentTextEditor(), nullptr) << "a click opens the hex editor";
        for (juce::juce_wchar c : text) key(juce::KeyPress(static_cast<int>(c), 0, c));
        key(juce::KeyPress(juce::KeyPress::returnKey));
        runLoopFor(20);
    }
    // The picker's colour as 8-bit display values, which is the form the hex entry shows.
    juce::Colour shown() const { return picker->pickerColor().toJuceColour(picker->displayGamma()); }

    testsupport::AppLookAndFeelScope lookAndFeel;
    PickerPreferences preferences;
    PickerMessages messages;
    std::unique_ptr<ColorPicker2Component> picker;
};

struct HexCase {
    const char* text;
    bool accepted;
    int r, g, b;
};

TEST_F(ColorPickerTest, TypedTextsGiveTheDisplayColourOrRestoreTheHexText) {
    preferences.set(A_COLOR_PICKER_SPACE, 1);  // linear: the typed bytes go through the display gamma
    ColorPicker2Component& p = showPicker();
    // Three digits are doubled, so FA0 means FFAA00. Numbers may be separated by spaces or commas
    // and are limited to 0 to 255, so 300 -5 12 gives 255, 0, 12. Two numbers are too few, and a
    // leading # is refused.
    const HexCase cases[] = {
        {"FFAA00", true, 255, 170, 0},  {"FA0", true, 255, 170, 0},     {"255 170 0", true, 255, 170, 0},
        {"255,170,0", true, 255, 170, 0}, {"300 -5 12", true, 255, 0, 12}, {"10 20", false, 0, 0, 0},
        {"#FFAA00", false, 0, 0, 0},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case starts from the same colour, which none of the accepted texts gives, so an
        // accepted text is a real change. settle() then discards the message that this reset
        // causes.
        p.setRgb(0.2f, 0.4f, 0.6f);
        settle();
        const juce::String before = p.hexEntry().getText();
        const ColorF colourBefore = p.pickerColor();
        typeHex(c.text);
        if (c.accepted) {
            EXPECT_EQ(shown(), juce::Colour(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)));
            EXPECT_EQ(messages.count, 1);
            // The entry is rewritten as six capital digits whatever form was typed: after FA0 it
            // reads FFAA00.
            EXPECT_EQ(p.hexEntry().getText(), juce::String::formatted("%02X%02X%02X", c.r, c.g, c.b));
        } else {
            EXPECT_EQ(p.hexEntry().getText(), before);
            EXPECT_EQ(p.pickerColor(), colourBefore);
            EXPECT_EQ(messages.count, 0);
        }
    }
    screenshot("typed");
}

TEST_F(ColorPickerTest, LinearSpaceShowsTheOwnersValuesThroughTheDisplayGamma) {
    preferences.set(A_COLOR_PICKER_SPACE, 1);
    ColorPicker2Component& p = showPicker();
    // The sliders show the owner's 0.5 as it is, while the hex text goes through the display
    // gamma: 0.5 to the power 1/2.2 is 0.7297, times 255 is 186, or BA.
    p.setColor(0.5f, 0.5f, 0.5f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(static_cast<float>(p.slider(i).getValue()), 0.5f);
    EXPECT_EQ(p.hexEntry().getText(), "BABABA");
    EXPECT_EQ(p.startingColour(), juce::Colour(186, 186, 186));
}

TEST_F(ColorPickerTest, SrgbSpaceEncodesTheOwnersLinearColour) {
    preferences.set(A_COLOR_PICKER_SPACE, 2);
    ColorPicker2Component& p = showPicker();
    p.setColor(0.5f, 0.5f, 0.5f);
    // Here the encoding reaches the sliders too: they show 0.7297, and getColor has to undo it to
    // give the owner 0.5 again.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.slider(i).getValue(), 0.7297, 1e-4);
    float r = 0, g = 0, b = 0;
    p.getColor(r, g, b);
    EXPECT_NEAR(r, 0.5f, 1e-6f);
    EXPECT_NEAR(g, 0.5f, 1e-6f);
    EXPECT_NEAR(b, 0.5f, 1e-6f);

    // A picker built without gamma ignores the preference, which is still 2 here: 0.5 stays 0.5,
    // and 127.5 rounds to 128, or 80 in hex.
    ColorPicker2Component plain(true);
    plain.setColor(0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(plain.slider(0).getValue()), 0.5f) << "no gamma reads no preference";
    EXPECT_EQ(plain.hexEntry().getText(), "808080");
}

TEST_F(ColorPickerTest, DraggingTheRedSliderKeepsHsvAndHexInStep) {
    preferences.set(A_COLOR_PICKER_SPACE, 2);
    ColorPicker2Component& p = showPicker();
    // Red starts below green and blue. Once the drag takes it past 0.5, red becomes the largest
    // channel: the hue jumps from cyan at 0.5 to red at 0, and the value begins to rise with it.
    p.setRgb(0.2f, 0.5f, 0.5f);
    settle();
    juce::Component& track = p.slider(0).getSlider();
    const float y = static_cast<float>(track.getHeight()) / 2;
    const float w = static_cast<float>(track.getWidth());
    move(track, w * 0.2f, y);
    press(track, w * 0.2f, y);
    runLoopFor(20);
    // The press may already have changed the colour, so its messages are dropped and the red value
    // is read afresh before the steps are compared.
    messages.count = 0;
    float previousRed = p.pickerColor().r;
    for (float at : {0.4f, 0.6f, 0.8f}) {
        SCOPED_TRACE(at);
        drag(track, w * at, y);
        runLoopFor(20);
        const ColorF c = p.pickerColor();
        EXPECT_GT(c.r, previousRed);
        previousRed = c.r;
        EXPECT_EQ(messages.count, 1) << "one change message per step";
        messages.count = 0;
        float h = 0, s = 0, v = 0;
        c.getHsv(h, s, v);
        EXPECT_FLOAT_EQ(static_cast<float>(p.slider(3).getValue()), h);
        EXPECT_FLOAT_EQ(static_cast<float>(p.slider(4).getValue()), s);
        EXPECT_FLOAT_EQ(static_cast<float>(p.slider(5).getValue()), v);
        // The mask drops the alpha byte, leaving the six digits of red, green and blue.
        EXPECT_EQ(p.hexEntry().getText(),
                  juce::String::formatted("%06X", static_cast<unsigned>(shown().getARGB() & 0xffffffu)));
    }
    release(track, w * 0.8f, y);
}

TEST_F(ColorPickerTest, TheWheelAndStripFollowTheMouseRules) {
    preferences.set(A_COLOR_PICKER_SPACE, 2);
    preferences.set(A_COLOR_PICKER_BOX_DISPLAY, 1);
    ColorPicker2Component& p = showPicker();
    ASSERT_EQ(p.model(), ColorPicker2Component::HUE_SATURATION_WHEEL);
    // Hue 0 is at the top of the wheel and 0.5 opposite, so the marker does not cover the pixel
    // read next, which has to be nearly pure red.
    p.setHsv(0.5f, 1.0f, 1.0f);  // the markers at the bottom, out of the way
    settle();
    const juce::Colour top = pixel(p, 102, 27);
    EXPECT_GT(top.getRed(), 240);
    EXPECT_LT(top.getGreen(), 40);
    EXPECT_LT(top.getBlue(), 40);

    move(p, 102, 120);
    press(p, 102, 120);
    EXPECT_EQ(p.dragMode(), ColorPicker2Component::DRAG_FIELD);
    release(p, 102, 120);
    EXPECT_EQ(p.saturation(), 0.0f) << "the wheel's centre";
    EXPECT_EQ(p.dragMode(), ColorPicker2Component::DRAG_NONE);

    settle();
    const ColorF before = p.pickerColor();
    // This point is 93 pixels left of and 93 above the centre at (102, 120), about 132 away, while
    // the top of the wheel read above is only 93 away.
    move(p, 9, 27);
    press(p, 9, 27);
    EXPECT_EQ(p.dragMode(), ColorPicker2Component::DRAG_NONE) << "in the square, outside the circle";
    release(p, 9, 27);
    runLoopFor(20);
    EXPECT_EQ(p.pickerColor(), before);
    EXPECT_EQ(messages.count, 0);

    // Two opposite corners of the strip, both of which have to start a strip drag. The second is
    // released at the bottom, which leaves the value at 0; x 242 below is one pixel too far right.
    for (const juce::Point<float> at : {juce::Point<float>(206, 24), juce::Point<float>(241, 216)}) {
        move(p, at.x, at.y);
        press(p, at.x, at.y);
        EXPECT_EQ(p.dragMode(), ColorPicker2Component::DRAG_STRIP) << at.toString();
        release(p, at.x, at.y);
    }
    EXPECT_FLOAT_EQ(p.value(), 0.0f) << "the strip's bottom: value 0";
    move(p, 242, 120);
    press(p, 242, 120);
    EXPECT_EQ(p.dragMode(), ColorPicker2Component::DRAG_NONE) << "right of the strip";
    release(p, 242, 120);
}

TEST_F(ColorPickerTest, TheChosenModelIsStoredAndOpensTheNextPicker) {
    preferences.set(A_COLOR_PICKER_BOX_DISPLAY, 1);
    ColorPicker2Component& p = showPicker();
    p.setHsv(0.3f, 0.6f, 0.9f);
    settle();
    const ColorF before = p.pickerColor();
    // The synchronous notification has the choice handled before the call returns, so the
    // preference can be read on the next line.
    p.modelBox().setSelectedId(ColorPicker2Component::SATURATION_VALUE_BOX, juce::sendNotificationSync);
    EXPECT_EQ(preferences.get(A_COLOR_PICKER_BOX_DISPLAY), 3);
    EXPECT_EQ(p.model(), ColorPicker2Component::SATURATION_VALUE_BOX);
    EXPECT_EQ(p.pickerColor(), before) << "the colour stays";
    runLoopFor(20);
    EXPECT_EQ(messages.count, 0);
    // A new picker reads the stored preference when it is built, without being shown.
    EXPECT_EQ(ColorPicker2Component(false).model(), ColorPicker2Component::SATURATION_VALUE_BOX);

    // The models are numbered 1 to 3; a stored number on either side of that range opens the
    // wheel.
    for (int stored : {0, 4, -1}) {
        preferences.set(A_COLOR_PICKER_BOX_DISPLAY, stored);
        EXPECT_EQ(ColorPicker2Component(false).model(), ColorPicker2Component::HUE_SATURATION_WHEEL) << stored;
    }
}

TEST_F(ColorPickerTest, ScreenshotsOfTheThreeModels) {
    preferences.set(A_COLOR_PICKER_SPACE, 2);
    preferences.set(A_COLOR_PICKER_BOX_DISPLAY, 1);
    ColorPicker2Component& p = showPicker();
    p.setColor(0.8f, 0.25f, 0.05f);
    // Keeps the hue that came from setColor and sets only saturation and value anew.
    p.setHsv(p.hue(), 0.7f, 0.85f);
    const char* names[] = {"wheel", "hue-box", "value-box"};
    // The model ids start at 1 and the names at index 0. The loop ends on model 3, and the pixel
    // checks after it depend on that box being the one shown.
    for (int model = 1; model <= 3; ++model) {
        p.modelBox().setSelectedId(model, juce::sendNotificationSync);
        runLoopFor(20);
        EXPECT_TRUE(screenshot(names[model - 1]).existsAsFile());
    }
    // The saturation/value box: white at the top left, black at the bottom left.
    EXPECT_GT(pixel(p, 7, 25).getBrightness(), 0.95f);
    // Value falls towards the bottom of the box, so this corner is black whatever the hue.
    EXPECT_LT(pixel(p, 7, 214).getBrightness(), 0.05f);
}

}  // namespace
