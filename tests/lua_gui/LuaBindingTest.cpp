// Bindings of component properties to property tables: the order of a user's change (record, shadow table,
// binding callback, "callback"), taken data keys and properties, arrays, and failing binding callbacks.
#include "LuaGuiFixture.h"
#include "lua/host/LuaBinding.h"

namespace Veltra::luaguitest {
namespace {

// checkedOf(): the fixture toggle's recorded "checked", read by the Lua callbacks below.
BindableToggle* recordedToggle = nullptr;

// Called from Lua without arguments; it pushes one boolean and returns 1, the number of results.
// recordedToggle must point to a live toggle before any script calls it.
int checkedOf(lua_State* L) {
    lua_pushboolean(L, recordedToggle->properties().property("checked").value().toBool() ? 1 : 0);
    return 1;
}

// Gives each test the Lua globals its callbacks share: a log to append to, and two property tables
// with separate shadow tables, so a change can be traced to the table it reached.
class LuaBindingTest : public LuaGuiTest {
protected:
    void SetUp() override {
        LuaGuiTest::SetUp();
        lua_register(state(), "checkedOf", &checkedOf);
        // run() answers with the error text, so an empty string means the chunk ran. note()
        // appends at #log + 1, which makes log[n] the n-th note of the test.
        ASSERT_EQ(run("log = {}\n"
                      "function note(text) log[#log + 1] = text end\n"
                      "function propertyTable() return {['__veltra.shadow'] = {}} end\n"
                      "first, second = propertyTable(), propertyTable()\n"),
                  "");
    }
    // The pointer outlives the test object, so it is cleared here and no later test reads a toggle
    // that belonged to an earlier one.
    void TearDown() override {
        recordedToggle = nullptr;
        LuaGuiTest::TearDown();
    }
    // Works on a copy of the record and hands the whole copy back, so the other properties keep
    // the values they had.
    void setCallback(LuaComponent& component, const std::string& function) {
        LuaProperties record = component.properties();
        record.property("callback").setValue(LuaValue(LuaFunctionRef{reference(function)}));
        component.setProperties(record);
    }
};

// Each callback notes what the record and the shadow table hold at the moment it runs. The notes
// therefore prove the order: both are already up to date when the binding callback starts, and
// "callback" comes after it.
TEST_F(LuaBindingTest, AClickFlowsIntoRecordShadowBindingCallbackThenCallback) {
    BindableToggle* toggle = make<BindableToggle>();
    recordedToggle = toggle;
    show(*toggle, 100, 20);
    ASSERT_TRUE(environment().addBinding(
        toggle, "checked", reference("first"), "on",
        reference("function(key, value) note(string.format('binding %s %s record %s shadow %s', key, "
                  "tostring(value), tostring(checkedOf()), tostring(first['__veltra.shadow'].on))) end")));
    setCallback(*toggle,
                "function(c, event) note(string.format('callback %d record %s shadow %s', event, "
                "tostring(checkedOf()), tostring(first['__veltra.shadow'].on))) end");
    click(*toggle, 10, 10);
    EXPECT_EQ(evaluate("table.concat(log, ' | ')"),
              "binding on true record true shadow true | callback 1 record true shadow true");
    // The second click unticks the toggle and adds two more notes. log[3] is the binding
    // callback's and log[4] the one from "callback", now with false in both places.
    click(*toggle, 10, 10);
    EXPECT_EQ(evaluate("log[4]"), "callback 1 record false shadow false");
    const RefPtr<LuaBinding> binding = environment().findBinding("on");
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->component(), toggle);
    EXPECT_EQ(binding->propertyName(), "checked");
    EXPECT_EQ(binding->property().value().toBool(), false);
}

// Tries both collisions: another component asking for the key "on", and the same component asking
// for a second key for "checked". Either is refused and the first binding stays as it was.
TEST_F(LuaBindingTest, ATakenKeyOrPropertyBindsNothing) {
    BindableToggle* bound = make<BindableToggle>();
    BindableToggle* other = make<BindableToggle>();
    ASSERT_TRUE(environment().addBinding(bound, "checked", reference("first"), "on", LUA_NOREF));
    EXPECT_FALSE(environment().addBinding(other, "checked", reference("second"), "on", LUA_NOREF));
    EXPECT_FALSE(other->hasBinding("checked")) << "a taken data key leaves no half-made binding";
    EXPECT_FALSE(environment().addBinding(bound, "checked", reference("second"), "off", LUA_NOREF));
    EXPECT_FALSE(environment().findBinding("off"));
    EXPECT_EQ(environment().findBinding("on")->component(), bound);
    EXPECT_EQ(bound->bindings().size(), 1u);

    // Only the first table hears of changes.
    other->setToggleState(true, juce::sendNotificationSync);
    // The other toggle has changed before this one, so a binding left over from the refused calls
    // would already have put a value into the second shadow table.
    bound->setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(evaluate("first['__veltra.shadow'].on"), "true");
    // next() gives nil only for an empty table, so this covers any key, not just "on".
    EXPECT_EQ(evaluate("next(second['__veltra.shadow'])"), "nil");
}

// No mouse is involved: propertyChanged() is called directly, which copies the record's value into
// the shadow table and hands it to the binding callback.
TEST_F(LuaBindingTest, AnArrayArrivesAsALuaArray) {
    BindableToggle* toggle = make<BindableToggle>();
    ASSERT_TRUE(environment().addBinding(toggle, "values", reference("first"), "values",
                                         reference("function(key, value) seen = value end")));
    toggle->propertyChanged("values");
    EXPECT_EQ(evaluate("table.concat(first['__veltra.shadow'].values, ',')"), "4,5,6");
    // Lua arrays count from 1, so three elements with 4 at index 1 mean that nothing was shifted
    // or dropped.
    EXPECT_EQ(evaluate("#seen .. ' ' .. seen[1]"), "3 4");
    toggle->propertyChanged("enable");  // not bound: nothing happens
    EXPECT_EQ(evaluate("first['__veltra.shadow'].enable"), "nil");
}

// An error in the binding callback must not unwind through the toolkit's click handling. It is
// kept for later, the modal window is asked to close, and the click carries on to "callback".
TEST_F(LuaBindingTest, ARaisingBindingCallbackBecomesThePendingErrorAndClosesTheModalWindow) {
    BindableToggle* toggle = make<BindableToggle>();
    show(*toggle, 100, 20);
    // Level 0 keeps Lua from putting the chunk name and line in front of the message, so the text
    // can be compared exactly at the end.
    ASSERT_TRUE(environment().addBinding(toggle, "checked", reference("first"), "on",
                                         reference("function() error('binding failed', 0) end")));
    setCallback(*toggle, "function() note('callback') end");
    int closes = 0;
    // Registers how the modal window is closed. The counter shows that the error asks for it
    // exactly once, and leaveModalWindow() below pairs with this call.
    environment().enterModalWindow([&] { ++closes; });
    click(*toggle, 10, 10);
    environment().leaveModalWindow();
    EXPECT_EQ(closes, 1);
    // The shadow table is written before the binding callback runs, so the new value stays
    // although the callback raised.
    EXPECT_EQ(evaluate("first['__veltra.shadow'].on"), "true");
    EXPECT_EQ(evaluate("log[1]"), "callback") << "the click went on normally";
    std::string message;
    ASSERT_TRUE(environment().takePendingGuiError(message));
    EXPECT_EQ(message, "binding failed");
}

// The bound table is a plain {} without the shadow entry, so there is nowhere to store the value.
TEST_F(LuaBindingTest, ATableWithoutShadowIsLeftAlone) {
    BindableToggle* toggle = make<BindableToggle>();
    ASSERT_TRUE(environment().addBinding(toggle, "checked", reference("{}"), "on",
                                         reference("function(key, value) seen = key end")));
    // Leaving early must still pop whatever was pushed to look for the shadow table; a changed top
    // would show a value left on the Lua stack.
    const int top = lua_gettop(state());
    toggle->propertyChanged("checked");
    EXPECT_EQ(lua_gettop(state()), top);
    EXPECT_EQ(evaluate("seen"), "on") << "the callback still hears of the change";
}

}  // namespace
}  // namespace Veltra::luaguitest
