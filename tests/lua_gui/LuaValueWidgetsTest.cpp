// The scriptable label, numeric box, slider and progress bar: records applied (and refused), values the user
// types or drags coming back as VALUE_CHANGE, and what the label and the bar show.
#include <cmath>
#include <limits>

#include "LuaWidgetFixture.h"
#include "lua/gui/LuaLabel.h"
#include "lua/gui/LuaNumericBox.h"
#include "lua/gui/LuaProgressBar.h"
#include "lua/gui/LuaSlider.h"

namespace Veltra::luaguitest {
namespace {

// NaN compares false with everything, so a range check built only from "refuse when minimum >=
// maximum" would let it pass. The cases below use it to pin the refusal down.
constexpr float kWidgetNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kWidgetInf = std::numeric_limits<float>::infinity();

class LuaValueWidgetsTest : public LuaWidgetTest {
protected:
    // Clicks the middle of the box, types the text and commits it with Return.
    void type(NumericBox& box, const juce::String& text) {
        click(box, box.getWidth() / 2.0f, box.getHeight() / 2.0f);
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_TRUE(box.isBeingEdited()) << "a click in the middle opens the editor";
        // The key presses name no target, so they depend on the click above having opened the
        // editor.
        for (juce::juce_wchar c : text) key(juce::KeyPress(static_cast<int>(c), 0, c));
        key(juce::KeyPress(juce::KeyPress::returnKey));
        // Lets messages posted by the commit be delivered before the caller looks at the notes.
        runLoopFor(20);
    }
};

// Keeps what the slider itself reports, as doubles and without going through Lua, so that the drag
// test has an independent list to hold the Lua events against.
struct SliderReports : UeberSliderListener {
    void valueChanged(UeberSlider& slider) override { values.push_back(slider.getValue()); }
    std::vector<double> values;
};

TEST_F(LuaValueWidgetsTest, TheRecordsHoldTheirDefaults) {
    auto* label = create<LuaLabel>(LuaComponentType::LABEL);
    auto* box = create<LuaNumericBox>(LuaComponentType::NUMERIC_BOX);
    auto* slider = create<LuaSlider>(LuaComponentType::SLIDER);
    auto* bar = create<LuaProgressBar>(LuaComponentType::PROGRESS_BAR);
    ASSERT_TRUE(label && box && slider && bar);
    EXPECT_EQ(valueOf(*label, "text"), "labelText");
    EXPECT_EQ(label->properties().property("textColour").arrayValue().print(), "{ 255, 255, 255, 255, }");
    EXPECT_EQ(label->getName(), "lbl");
    EXPECT_EQ(std::string(box->properties().property("value").description()),
              "Value of the box in range [minValue, maxValue]");
    EXPECT_EQ(box->getStep(), 0.001) << "the box is made with the fine step";
    EXPECT_EQ(slider->properties().property("value").value().toFloat(), 50.0f);
    EXPECT_TRUE(slider->properties().property("value").isBindable());
    EXPECT_FALSE(slider->properties().property("step").isBindable());
    EXPECT_EQ(std::string(bar->properties().property("progress").description()),
              "Value between 0 and 1 indicating the progress. A negative value puts the progress bar in "
              "indefinite mode.");
}

TEST_F(LuaValueWidgetsTest, ALabelNeedsFourColourEntriesAndKeepsTheirLowBits) {
    auto* label = create<LuaLabel>(LuaComponentType::LABEL);
    const int32_t three[] = {255, 0, 0};
    // Three entries make the update return false, but it is not rolled back: what was applied
    // before the colour stays. A false result therefore does not mean that nothing changed.
    EXPECT_FALSE(apply(*label, [&](LuaProperties& r) {
        set(r, "text", LuaValue("shown"));
        set(r, "textColour", LuaValueArray(three, 3));
    }));
    EXPECT_EQ(label->getText(), "shown") << "the text is applied before the colour is refused";

    // Only the low eight bits of an entry count: 300 is 256 + 44, so red becomes 44. The fourth
    // entry is the alpha, and 255 matches the opaque colour that the three-argument juce::Colour
    // makes.
    const int32_t wrapped[] = {300, 0, 0, 255};
    EXPECT_TRUE(apply(*label, [&](LuaProperties& r) { set(r, "textColour", LuaValueArray(wrapped, 4)); }));
    EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(44, 0, 0));
    // The second update sets no text, so this width also shows that "shown" outlived the refused
    // update.
    EXPECT_EQ(label->getWidth(), lookAndFeel.getFont().getStringWidth("shown")) << "sized to its text";
}

TEST_F(LuaValueWidgetsTest, ANumericBoxRefusesRangesItsStepDoesNotFit) {
    auto* box = create<LuaNumericBox>(LuaComponentType::NUMERIC_BOX);
    struct Case {
        float minValue, maxValue, step;
        bool accepted;
    };
    // The step has to be above zero and smaller than the range: over 0..1 a step of 0.01 fits,
    // while 0, 1 and 2 do not. Equal or reversed ends are refused, as are NaN in each of the three
    // places and an infinite minimum.
    const Case cases[] = {
        {0, 1, 1, false},     {0, 1, 0.01f, true}, {0, 1, 0, false},    {1, 1, 0.01f, false},
        {2, 1, 0.01f, false}, {kWidgetNaN, 1, 0.01f, false}, {0, kWidgetNaN, 0.01f, false}, {0, 1, kWidgetNaN, false},
        {-kWidgetInf, 1, 0.01f, false}, {0, 1, 2, false},
    };
    // One box serves all the cases, so each sets all three values and none leans on what the case
    // before it left in the record.
    for (const Case& c : cases) {
        EXPECT_EQ(apply(*box,
                        [&](LuaProperties& r) {
                            set(r, "minValue", LuaValue(c.minValue));
                            set(r, "maxValue", LuaValue(c.maxValue));
                            set(r, "step", LuaValue(c.step));
                        }),
                  c.accepted)
            << c.minValue << ".." << c.maxValue << " step " << c.step;
    }
}

TEST_F(LuaValueWidgetsTest, ATypedValueFiresOnlyWhenItDiffers) {
    auto* box = create<LuaNumericBox>(LuaComponentType::NUMERIC_BOX);
    ASSERT_TRUE(setFunction(*box, "callback", "function(c, event) note('event', event, record(c, 'value')) end"));
    // The callback is already in place here, so the empty notes after the first typing also show
    // that an update from the script does not report itself as a change.
    ASSERT_TRUE(apply(*box, [&](LuaProperties& r) {
        set(r, "maxValue", LuaValue(10.0f));
        set(r, "value", LuaValue(5.0f));
    }));
    show(*box, box->getWidth(), box->getHeight());
    EXPECT_EQ(box->getValue(), 5.0);

    type(*box, "5");
    EXPECT_EQ(noted(), "") << "the same value again fires nothing";
    type(*box, "7");
    // 14 is VALUE_CHANGE. The 7 is read from the record inside the callback, which means the
    // record is updated before the callback runs.
    EXPECT_EQ(noted(), "event 14 7");
    // 25 is cut to the maxValue of 10, which still differs from the 7 held, so a second event
    // fires and carries 10.
    type(*box, "25");
    EXPECT_EQ(noted(), "event 14 7 | event 14 10") << "the hard limit clamps what is typed";
    EXPECT_TRUE(screenshot().existsAsFile());
}

TEST_F(LuaValueWidgetsTest, ASliderDragFiresAtEveryStep) {
    auto* slider = create<LuaSlider>(LuaComponentType::SLIDER);
    // Arrays of numbers instead of note(), so that the values can be compared exactly as doubles
    // and not as formatted text.
    ASSERT_EQ(run("events, values = {}, {}"), "");
    ASSERT_TRUE(setFunction(*slider, "callback",
                            "function(c, event) events[#events + 1] = event; "
                            "values[#values + 1] = record(c, 'value') end"));
    // The default value is 50; starting from 0 gives the drag to the right a known beginning.
    ASSERT_TRUE(apply(*slider, [&](LuaProperties& r) { set(r, "value", LuaValue(0.0f)); }));
    SliderReports reports;
    slider->addListener(&reports);
    show(*slider, 300, 20);
    juce::Slider& track = slider->getSlider();
    const float y = track.getHeight() / 2.0f;
    press(track, 2, y);
    // Seven moves, at 20, 50, 80 and so on up to 200, give the slider several different values to
    // report.
    for (int x = 20; x <= 200; x += 30) drag(track, static_cast<float>(x), y);
    release(track, 200, y);

    ASSERT_GT(reports.values.size(), 3u);
    EXPECT_EQ(numbers("events"), std::vector<double>(reports.values.size(), 14.0));
    std::vector<double> stored;
    // The record holds a float while the slider reports a double, so the expected values take the
    // same rounding: 33.3 would come back as about 33.2999992.
    for (double value : reports.values) stored.push_back(static_cast<float>(value));
    EXPECT_EQ(numbers("values"), stored) << "one VALUE_CHANGE, with the value stored, per report of the slider";
    EXPECT_EQ(slider->properties().property("value").value().toFloat(), static_cast<float>(slider->getValue()));
    EXPECT_TRUE(screenshot().existsAsFile());
}

TEST_F(LuaValueWidgetsTest, ALogarithmicSliderFromZeroIsLinearBelowTenSteps) {
    auto* fromZero = create<LuaSlider>(LuaComponentType::SLIDER);
    // The minimum and the step are left at their defaults; the expected limit of 10 rests on them.
    ASSERT_TRUE(apply(*fromZero, [&](LuaProperties& r) {
        set(r, "maxValue", LuaValue(1000.0f));
        set(r, "logarithmic", LuaValue(true));
    }));
    EXPECT_TRUE(fromZero->isLogarithmic());
    // A logarithm has no value at zero, so a range that starts there needs a linear part at its
    // low end. The range from 1 below needs none, and its limit is 0.
    EXPECT_EQ(fromZero->getSlider().getLinearLimit(), 10.0);

    auto* fromOne = create<LuaSlider>(LuaComponentType::SLIDER);
    ASSERT_TRUE(apply(*fromOne, [&](LuaProperties& r) {
        set(r, "minValue", LuaValue(1.0f));
        set(r, "maxValue", LuaValue(1000.0f));
        set(r, "logarithmic", LuaValue(true));
    }));
    EXPECT_EQ(fromOne->getSlider().getLinearLimit(), 0.0);

    EXPECT_FALSE(apply(*fromOne, [&](LuaProperties& r) { set(r, "minValue", LuaValue(kWidgetNaN)); }));
    EXPECT_FALSE(apply(*fromOne, [&](LuaProperties& r) { set(r, "minValue", LuaValue(2000.0f)); }));
    // The minimum goes back to 1 in the same update, so that the zero step is the only thing left
    // to refuse.
    EXPECT_FALSE(apply(*fromOne, [&](LuaProperties& r) {
        set(r, "minValue", LuaValue(1.0f));
        set(r, "step", LuaValue(0.0f));
    }));
    EXPECT_TRUE(apply(*fromOne, [&](LuaProperties& r) { set(r, "step", LuaValue(5000.0f)); }))
        << "the slider does not check the step against its range";
}

TEST_F(LuaValueWidgetsTest, TheProgressBarNeverShowsFullAndTurnsIndefiniteBelowZero) {
    auto* bar = create<LuaProgressBar>(LuaComponentType::PROGRESS_BAR);
    struct Case {
        float progress;
        double shown;
    };
    // 1 and anything above it show as a value just under 1, while negative values and NaN all
    // become -1. Zero stays 0, so the indefinite mode starts strictly below it.
    const Case cases[] = {{0.25f, 0.25}, {1.0f, 0.999999999}, {1.5f, 0.999999999}, {-0.5f, -1.0}, {kWidgetNaN, -1.0},
                          {0.0f, 0.0}};
    for (const Case& c : cases) {
        // Every value here is accepted, out of range or NaN; the bar adjusts what it shows where
        // the box and the slider refuse the update.
        ASSERT_TRUE(apply(*bar, [&](LuaProperties& r) { set(r, "progress", LuaValue(c.progress)); }));
        EXPECT_EQ(bar->displayedProgress(), c.shown) << c.progress;
    }
    ASSERT_TRUE(apply(*bar, [&](LuaProperties& r) {
        set(r, "progress", LuaValue(0.5f));
        set(r, "text", LuaValue("halfway"));
    }));
    show(*bar, 200, 20);
    // Gives the bar time to be painted with its last value before the picture is taken.
    runLoopFor(100);
    EXPECT_TRUE(screenshot().existsAsFile());
}

}  // namespace
}  // namespace Veltra::luaguitest
