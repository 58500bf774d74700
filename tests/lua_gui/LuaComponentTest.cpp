// The component base: the common record with its texts, applying a record to a widget, the "callback" and
// "mouseCallback" calls with their errors, and the thread check of the constructor and the factory.
#include <thread>

#include "LuaGuiFixture.h"
#include "lua/gui/LuaComponentFactory.h"
#include "lua/host/LuaComponentTypes.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luaguitest {
namespace {

TEST(LuaComponentRecord, TypeNamesCoverTheSixteenTypesOnly) {
    const char* names[] = {"BITMAP",      "BUTTON",      "CHECK_BOX", "COLOUR_SWATCH", "COMBO_BOX",       "GROUP",
                           "LABEL",       "NUMERIC_BOX", "PANEL_STACK", "PROGRESS_BAR", "SLIDER",         "TABLE",
                           "TABS",        "TEXT_EDITOR", "TITLE_COMPONENT", "WINDOW"};
    // The names are counted from 0 and the types from 1, so type 8 is compared with names[7],
    // "NUMERIC_BOX". The two checks after the loop take the first number off each end, 0 and 17,
    // which share one fallback name.
    for (int type = 1; type <= 16; ++type) EXPECT_STREQ(componentTypeName(type), names[type - 1]) << type;
    EXPECT_STREQ(componentTypeName(0), "UNKNOWN_COMPONENT");
    EXPECT_STREQ(componentTypeName(17), "UNKNOWN_COMPONENT");
}

TEST(LuaComponentRecord, TenPropertiesWithTheirDefaultsAndTexts) {
    struct Case {
        const char* name;
        LuaValue::Type type;
        bool writable;
        bool bindable;
        const char* description;
    };
    const Case cases[] = {
        {"type", LuaValue::INTEGER, false, false, "Type of the component."},
        {"name", LuaValue::STRING, true, false, "Name of the component."},
        {"enable", LuaValue::BOOLEAN, true, true, "true if the component is enabled."},
        {"x", LuaValue::INTEGER, true, false, "X-offset relative to the parent component in pixels."},
        {"y", LuaValue::INTEGER, true, false, "Y-offset relative to the parent component in pixels."},
        {"width", LuaValue::INTEGER, true, false, "Width of the component in pixels."},
        {"height", LuaValue::INTEGER, true, false, "Height of the component in pixels."},
        {"callback", LuaValue::FUNCTION, true, false,
         "Gui event callback. The signature is: callback(component, event) with component the component on "
         "which the event happened and event of type veltra.gui.eventType."},
        {"mouseCallback", LuaValue::FUNCTION, true, false,
         "Mouse event callback. The signature is: callback(component, event, position {x, y}, wheelscroll {x, "
         "y}). Event is of type veltra.gui.eventType."},
        {"tooltip", LuaValue::STRING, true, false,
         "Tooltip that appears when the mouse hovers over the component. Not all components can display "
         "tooltips."},
    };
    const LuaComponentProperties record(8);
    // The size check catches a property added to the record but not to this table, and hasProperty
    // in the loop catches one that is gone. Both assert, because the reads that follow need the
    // property to be there.
    ASSERT_EQ(record.properties().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(record.hasProperty(c.name));
        const LuaProperties::Property& property = record.property(c.name);
        EXPECT_EQ(property.kind(), LuaProperties::Property::SINGLE_VALUE);
        EXPECT_EQ(property.value().type(), c.type);
        EXPECT_EQ(property.isWritable(), c.writable);
        EXPECT_EQ(property.isBindable(), c.bindable);
        EXPECT_STREQ(property.description(), c.description);
    }
    EXPECT_EQ(record.property("type").value().toInt(), 8);
    // The default name is "NEW_" followed by the type's name, so type 8 gives "NEW_NUMERIC_BOX".
    EXPECT_STREQ(record.property("name").value().toString(), "NEW_NUMERIC_BOX");
    EXPECT_TRUE(record.property("enable").value().toBool());
    EXPECT_EQ(record.property("width").value().toInt(), 100);
    EXPECT_EQ(record.property("height").value().toInt(), 20);
    EXPECT_EQ(record.property("callback").value().toFunction().ref, -2);
    EXPECT_STREQ(record.property("tooltip").value().toString(), "");
}

TEST(LuaComponentRecord, ThePrototypeHasNoNameAndOddTypesAreUnknown) {
    // Type -1 is kept in the record as it is but leaves the name empty. Type 0 is no component
    // type either, yet it takes the ordinary path and gets "NEW_" plus the fallback name.
    EXPECT_STREQ(LuaComponentProperties(-1).property("name").value().toString(), "");
    EXPECT_EQ(LuaComponentProperties(-1).property("type").value().toInt(), -1);
    EXPECT_STREQ(LuaComponentProperties(0).property("name").value().toString(), "NEW_UNKNOWN_COMPONENT");
    EXPECT_STREQ(LuaComponentProperties(16).property("name").value().toString(), "NEW_WINDOW");
}

using LuaComponentApply = LuaGuiTest;

TEST_F(LuaComponentApply, NameEnableAndTypeReachTheWidgetAsTheRecordSays) {
    TooltipLabel* label = make<TooltipLabel>(6);
    LuaComponentProperties record(3);
    record.property("name").setValue(LuaValue("okLabel"));
    record.property("enable").setValue(LuaValue(false));
    // The record was made for type 3 and the label for type 6. The differing type does not make
    // the call fail: the writable values go over and the label stays a 6.
    ASSERT_TRUE(label->setProperties(record));
    EXPECT_EQ(label->getName(), "okLabel");
    EXPECT_FALSE(label->juce::Component::isEnabled());
    // Both bases of the label have an isEnabled, one telling the widget's state and one the
    // component's. The calls name the base so that each state is checked for itself.
    EXPECT_FALSE(label->LuaComponent::isEnabled());
    EXPECT_EQ(label->type(), 6) << "the type is read-only";
    record.property("enable").setValue(LuaValue(true));
    ASSERT_TRUE(label->setProperties(record));
    EXPECT_TRUE(label->juce::Component::isEnabled());
}

TEST_F(LuaComponentApply, AnEmptyTooltipClearsTheEarlierOne) {
    TooltipLabel* label = make<TooltipLabel>(7);
    LuaComponentProperties record(7);
    record.property("tooltip").setValue(LuaValue("a"));
    label->setProperties(record);
    EXPECT_EQ(label->getTooltip(), "a");
    // An empty text has to be applied like any other value. If it were skipped as "not set", the
    // tooltip "a" would stay on the widget.
    record.property("tooltip").setValue(LuaValue(""));
    label->setProperties(record);
    EXPECT_EQ(label->getTooltip(), "");
}

TEST_F(LuaComponentApply, AComponentWithoutWidgetIsReportedAndStillUpdated) {
    WidgetlessComponent* component = make<WidgetlessComponent>();
    // The capture opens after the component is made, so the two lines counted below are the total
    // of setProperties and asComponent, without anything the construction may log.
    testsupport::LogCapture log;
    EXPECT_TRUE(component->setProperties(LuaComponentProperties(7)));
    EXPECT_EQ(component->asComponent(), nullptr);
    EXPECT_EQ(log.count("LuaComponent NEW_LABEL is not a Component."), 2);
}

TEST_F(LuaComponentApply, GeometryStaysInTheRecord) {
    TooltipLabel* label = make<TooltipLabel>(7);
    label->setBounds(3, 4, 30, 10);
    LuaComponentProperties record(7);
    record.property("x").setValue(LuaValue(int32_t{50}));
    // The widget starts at x 3 and the record says 50. Afterwards x() gives 50 and getX() still
    // gives 3: the first reads the record, the second the widget's bounds, and applying a record
    // does not move the widget.
    label->setProperties(record);
    EXPECT_EQ(label->x(), 50);
    EXPECT_EQ(label->getX(), 3);
    label->setWidth(77);
    label->setHeight(33);
    EXPECT_EQ(label->width(), 77);
    EXPECT_EQ(label->height(), 33);
}

TEST_F(LuaComponentApply, OffTheMessageThreadTheLineIsLoggedAndTheFactoryGivesNothing) {
    testsupport::LogCapture log;
    // The pointer starts as a value other than null and is never dereferenced. Null after the join
    // therefore comes from the factory's return and is not left over from the declaration.
    LuaComponent* made = reinterpret_cast<LuaComponent*>(1);
    std::thread worker([&] { made = makeLuaComponent(&environment(), 6); });
    // The join comes before the reads: the worker writes to the pointer and causes the log line,
    // and nothing else orders the two threads.
    worker.join();
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(log.count("Lua components should only be created by the juce message thread."), 1);

    // Without clearing, the factory's line would still be counted and the constructor's count
    // would be 2.
    log.clear();
    std::unique_ptr<WidgetlessComponent> component;
    // The constructor is run directly, without the factory around it. It logs the same line but
    // cannot return null, so here the object exists, whereas the factory hands out nothing.
    std::thread constructor([&] { component = std::make_unique<WidgetlessComponent>(nullptr); });
    constructor.join();
    EXPECT_NE(component, nullptr) << "construction goes on";
    EXPECT_EQ(log.count("Lua components should only be created by the juce message thread."), 1);
}

TEST_F(LuaComponentApply, TheFactoryKnowsNoTypeOutsideOneToSixteen) {
    EXPECT_EQ(makeLuaComponent(&environment(), 0), nullptr);
    EXPECT_EQ(makeLuaComponent(&environment(), 17), nullptr);
}

using LuaComponentEvents = LuaGuiTest;

TEST_F(LuaComponentEvents, CallbackGetsTheComponentAndTheEventType) {
    BindableToggle* toggle = make<BindableToggle>();
    ASSERT_EQ(run("calls = {}"), "");
    // This is a copy of the component's record. Changing it has no effect on the component until
    // it is handed back through setProperties.
    LuaProperties record = toggle->properties();
    record.property("callback").setValue(LuaValue(LuaFunctionRef{
        reference("function(component, event) calls[#calls + 1] = type(component) .. ' ' .. event end")}));
    toggle->setProperties(record);
    // The event type reaches Lua as a plain number, 14 for VALUE_CHANGE, and the 16 below is
    // passed on just as given. The function appends to a global table, so both calls can be read
    // afterwards in their order.
    toggle->fireEvent(LuaEventType::VALUE_CHANGE);
    toggle->fireEvent(16);
    EXPECT_EQ(evaluate("table.concat(calls, ',')"), "userdata 14,userdata 16");
    EXPECT_TRUE(listener.lines.empty());
}

TEST_F(LuaComponentEvents, AFailingCallbackIsPrintedAndRunsAgainOnTheNextClick) {
    BindableToggle* toggle = make<BindableToggle>();
    show(*toggle, 100, 20);
    ASSERT_EQ(run("runs = 0"), "");
    LuaProperties record = toggle->properties();
    // The counter goes up before the error is raised, so failing runs are counted too. Level 0
    // keeps Lua from putting a source position before the message, which lets the test compare the
    // exact text.
    record.property("callback").setValue(
        LuaValue(LuaFunctionRef{reference("function() runs = runs + 1; error('broken callback', 0) end")}));
    toggle->setProperties(record);
    click(*toggle, 10, 10);
    click(*toggle, 10, 10);
    EXPECT_EQ(evaluate("runs"), "2");
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"Error raised in callback:", "broken callback",
                                                         "Error raised in callback:", "broken callback"}));

    listener.lines.clear();
    // The error value is a table, which has no string form in Lua. The heading is still printed,
    // followed by an empty line in place of the message.
    record.property("callback").setValue(LuaValue(LuaFunctionRef{reference("function() error({}) end")}));
    toggle->setProperties(record);
    click(*toggle, 10, 10);
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"Error raised in callback:", ""}));
}

TEST_F(LuaComponentEvents, ACallbackErrorWithoutListenerGoesToTheLog) {
    // The fixture's script is replaced first. The component and the function reference are made
    // after it, since they must belong to the new script.
    script = std::make_unique<LuaScript>("", "", FileName(), nullptr, nullptr);
    WidgetlessComponent* component = make<WidgetlessComponent>();
    LuaProperties record = component->properties();
    record.property("callback").setValue(LuaValue(LuaFunctionRef{reference("function() error('lost', 0) end")}));
    // The values go straight into the component's own record. setProperties would also try to
    // reach a widget, which this component does not have.
    component->properties().assignValues(record);
    testsupport::LogCapture log;
    component->fireEvent(1);
    EXPECT_TRUE(log.contains("Error raised in callback:"));
    EXPECT_TRUE(log.contains("lost"));
}

TEST_F(LuaComponentEvents, NoFunctionNoCall) {
    WidgetlessComponent* component = make<WidgetlessComponent>();
    LuaProperties record = component->properties();
    // The reference is valid but leads to a number, so it is the kind of value that must prevent
    // the call. "mouseCallback" keeps its default, which covers the case of no reference at all.
    record.property("callback").setValue(LuaValue(LuaFunctionRef{reference("42")}));
    component->properties().assignValues(record);
    // The stack height is compared because a value fetched for the check and not popped would make
    // the Lua stack grow with every event.
    const int top = lua_gettop(state());
    component->fireEvent(1);
    component->fireMouseEvent(3, 1, 2, 0.0f, 0.0f);
    EXPECT_EQ(lua_gettop(state()), top);
    EXPECT_TRUE(listener.lines.empty());
    EXPECT_FALSE(environment().hasPendingGuiError());
}

TEST_F(LuaComponentEvents, MouseCallbackGetsSixArgumentsAndItsErrorIsPending) {
    WidgetlessComponent* component = make<WidgetlessComponent>();
    ASSERT_EQ(run("seen = ''"), "");
    LuaProperties record = component->properties();
    // The function stores its arguments before it raises, so they can be read even after a
    // failure. Only event 9 raises, which lets the same function serve for the clean call with
    // event 3.
    record.property("mouseCallback")
        .setValue(LuaValue(LuaFunctionRef{reference(
            "function(c, e, x, y, wx, wy) seen = table.concat({type(c), e, x, y, wx, wy}, ' ')"
            " if e == 9 then error('wheel failed', 0) end end")}));
    component->properties().assignValues(record);
    component->fireMouseEvent(3, 12, 34, 0.0f, 0.0f);
    EXPECT_EQ(evaluate("seen"), "userdata 3 12 34 0 0");
    EXPECT_FALSE(environment().hasPendingGuiError());

    int closes = 0;
    environment().enterModalWindow([&] { ++closes; });
    // 0.5 and -1.5 are exact as floats and print unchanged in Lua. A value such as 0.1f would show
    // its rounding error as a double.
    component->fireMouseEvent(9, 1, 2, 0.5f, -1.5f);
    component->fireMouseEvent(9, 1, 2, 0.5f, -1.5f);
    environment().leaveModalWindow();
    EXPECT_EQ(evaluate("seen"), "userdata 9 1 2 0.5 -1.5");
    EXPECT_EQ(closes, 1) << "the first error closes the innermost modal window";
    std::string message;
    // Two errors were raised but one is kept: taking it empties the place, and the second take
    // finds nothing.
    ASSERT_TRUE(environment().takePendingGuiError(message));
    EXPECT_EQ(message, "wheel failed");
    EXPECT_FALSE(environment().takePendingGuiError(message));
}

}  // namespace
}  // namespace Veltra::luaguitest
