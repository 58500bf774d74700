// Property tables and bindings through veltra.gui: the bound key holding the component's value, a real drag
// of a slider reaching the table and the callback, writes moving the slider, the refusals and a replaced
// shadow field.
#include "LuaGuiFixture.h"
#include "lua/gui/LuaSlider.h"
#include "lua/host/LuaArguments.h"
#include "widgets/UeberSlider.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace Veltra::luaguitest {
namespace {

class LuaPropertyTableTest : public LuaGuiTest {
protected:
    void SetUp() override {
        LuaGuiTest::SetUp();
        ASSERT_EQ(run("calls = {}\n"
                      "slider = veltra.gui.create{type = veltra.gui.componentType.SLIDER, value = 30, width = 200,\n"
                      "    height = 24}\n"
                      "T = veltra.gui.createPropertyTable{speed = 99, other = 'kept'}\n"
                      "veltra.gui.bind(slider, 'value', T, 'speed',\n"
                      "    function(k, v) calls[#calls + 1] = k .. '=' .. v .. ' shadow ' .. tostring(T[k]) end)"),
                  "");
        lua_getglobal(state(), "slider");
        sliderWidget = dynamic_cast<UeberSlider*>(checkComponent(state(), -1)->asComponent());
        lua_pop(state(), 1);
        ASSERT_NE(sliderWidget, nullptr);
    }
    // The draggable part of the value slider.
    juce::Slider* track() const {
        for (juce::Component* child : sliderWidget->getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*>(child)) return slider;
        return nullptr;
    }
    void TearDown() override {
        LuaGuiTest::TearDown();
        script.reset();  // the components go before the look-and-feel they were drawn with
    }
    testsupport::AppLookAndFeelScope lookAndFeel;
    UeberSlider* sliderWidget = nullptr;
};

TEST_F(LuaPropertyTableTest, TheBoundKeyHoldsTheComponentsValueAndWritesMoveIt) {
    EXPECT_EQ(evaluate("T.speed"), "30") << "the slider's value replaces the one the table was made with";
    EXPECT_EQ(evaluate("T.other"), "kept");
    EXPECT_EQ(evaluate("rawget(T, 'speed')"), "nil") << "the data lives in the shadow table";
    ASSERT_EQ(run("T.speed = 70"), "");
    EXPECT_DOUBLE_EQ(sliderWidget->getValue(), 70.0);
    EXPECT_EQ(evaluate("slider.value"), "70");
    ASSERT_EQ(run("T.speed = 'fast'"), "") << "a value of the wrong type raises nothing";
    EXPECT_DOUBLE_EQ(sliderWidget->getValue(), 70.0);
    ASSERT_EQ(run("T[1] = 5"), "");
    EXPECT_EQ(evaluate("T[1]"), "5") << "a number key is plain data";
    EXPECT_DOUBLE_EQ(sliderWidget->getValue(), 70.0);
    ASSERT_EQ(run("U = veltra.gui.createPropertyTable() U.speed = 10"), "");
    EXPECT_DOUBLE_EQ(sliderWidget->getValue(), 70.0) << "another property table leaves the slider alone";
}

TEST_F(LuaPropertyTableTest, ADragOfTheSliderUpdatesTheTableThenCallsTheCallbackOnceBeforeTheEvent) {
    // The slider's own callback notes its VALUE_CHANGE events; setting it applies the record, which reports the
    // value to the binding once more, so the notes start after it.
    ASSERT_EQ(run("slider.callback = function(c, e) calls[#calls + 1] = 'event ' .. e .. ' ' .. c.value end\n"
                  "calls = {}"),
              "");
    show(*sliderWidget, 300, 24);
    juce::Slider* slider = track();
    ASSERT_NE(slider, nullptr);
    const float y = slider->getHeight() / 2.0f;
    const double start = sliderWidget->getValue();
    const float thumbX = static_cast<float>(slider->getPositionOfValue(slider->getValue()));
    press(*slider, thumbX, y);
    drag(*slider, thumbX + 40.0f, y);
    release(*slider, thumbX + 40.0f, y);
    ASSERT_GT(sliderWidget->getValue(), start);
    const std::string value = evaluate("slider.value");
    EXPECT_EQ(evaluate("T.speed"), value);
    // The shadow table holds the new value when the binding's callback runs, and the callback runs before the
    // component's event; the release changes nothing more.
    EXPECT_EQ(evaluate("table.concat(calls, ' | ')"), "speed=" + value + " shadow " + value + " | event 14 " + value);
}

TEST_F(LuaPropertyTableTest, BindRefusesDuplicatesUnknownAndUnbindablePropertiesAndForeignTables) {
    ASSERT_EQ(run("label = veltra.gui.create{type = veltra.gui.componentType.LABEL}"), "");
    const char* cases[][2] = {
        {"veltra.gui.bind(label, 'text', T, 'speed')", "duplicate binding for data key \"speed\""},
        {"veltra.gui.bind(slider, 'value', T, 'pace')", "duplicate binding for data key \"pace\""},
        {"veltra.gui.bind(slider, 'p', T, 'x')", "property \"p\" doesn't exist"},
        {"veltra.gui.bind(slider, 'minValue', T, 'x')", "property \"minValue\" isn't bindable"},
        {"veltra.gui.bind(label, 'text', {}, 'x')", "expect table created by veltra.gui.createPropertyTable"},
    };
    for (const auto& [chunk, message] : cases)
        EXPECT_NE(run(chunk).find(message), std::string::npos) << chunk;
    lua_getglobal(state(), "slider");
    const LuaComponent* slider = checkComponent(state(), -1);
    lua_pop(state(), 1);
    ASSERT_EQ(slider->bindings().size(), 1u) << "the component keeps only its first binding";
    EXPECT_EQ(slider->bindings().begin()->second->dataKey(), "speed");
    EXPECT_EQ(evaluate("T.pace"), "nil");
    ASSERT_EQ(run("T.speed = 40"), "");
    EXPECT_DOUBLE_EQ(sliderWidget->getValue(), 40.0);
}

TEST_F(LuaPropertyTableTest, AReplacedShadowFieldRaisesOnTheNextReadOrWrite) {
    ASSERT_EQ(run("rawset(T, '__veltra.shadow', 5)"), "");
    EXPECT_NE(run("local x = T.speed").find("expect table created by veltra.gui.createPropertyTable"),
              std::string::npos);
    EXPECT_NE(run("T.speed = 1").find("expect table created by veltra.gui.createPropertyTable"), std::string::npos);
    EXPECT_DOUBLE_EQ(sliderWidget->getValue(), 30.0);
}

}  // namespace
}  // namespace Veltra::luaguitest
