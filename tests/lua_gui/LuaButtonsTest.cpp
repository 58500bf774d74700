// The scriptable button, check box and combo box: clicks and choices with the mouse, the order in which a
// change reaches the record, the bound table, the binding callback and "callback", and the combo box's items,
// ids and asynchronous selection.
#include "LuaWidgetFixture.h"
#include "lua/gui/LuaButton.h"
#include "lua/gui/LuaCheckBox.h"
#include "lua/gui/LuaComboBox.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luaguitest {
namespace {

// Adds a bound table with its shadow and the means to see the record from Lua, so that one line of
// notes can show which of the two was updated when a callback ran.
class LuaButtonsTest : public LuaWidgetTest {
protected:
    void SetUp() override {
        LuaWidgetTest::SetUp();
        // shadow() turns the value into text, so a key that was never written reads as "nil"
        // instead of raising an error when the notes are joined.
        ASSERT_EQ(run("bound = {['__veltra.shadow'] = {}}\n"
                      "function shadow(key) return tostring(bound['__veltra.shadow'][key]) end\n"),
                  "");
    }
    // Binds the property to the key of the table "bound"; the binding callback notes the key, the value, the
    // record's value and the shadow table's value.
    void bind(LuaComponent& component, const std::string& property, const std::string& key) {
        // current() reads the record through this pointer, so it must be set before the binding
        // can fire. The Lua function current must also be registered by the test, which the
        // callers do before they bind.
        recorded = &component;
        ASSERT_TRUE(environment().addBinding(
            &component, property, reference("bound"), key,
            reference("function(key, value) note('binding', key, tostring(value), 'record', "
                      "tostring(current('" + property + "')), 'shadow', shadow(key)) end")));
    }
    // Leaves the named property's present value on the Lua stack. It is static because Lua calls
    // it as a plain function without an object, which is also why the component is kept in a
    // static member.
    static int currentForLua(lua_State* L) {
        const LuaProperties::Property& property = recorded->properties().property(luaL_checkstring(L, 1));
        pushLuaValue(L, property.value());
        return 1;
    }
    // The menu must already have entries, because chooseWithPointer() picks one by its child
    // index.
    static bool menuShowing() {
        juce::Component* menu = juce::Component::getCurrentlyModalComponent();
        return menu != nullptr && menu->isShowing() && menu->getNumChildComponents() > 0;
    }
    // Moves the window system's pointer over the component until the toolkit finds it there.
    bool aimAt(juce::Component& target) {
        // Tries up to 50 times with 20 ms of event handling each, about a second, since the
        // pointer's move reaches the toolkit only through the event loop.
        for (int attempt = 0; attempt < 50; ++attempt) {
            systemPointer(target, 10.0f, target.getHeight() / 2.0f);
            runLoopFor(20);
            juce::Component* under = juce::Desktop::getInstance().findComponentAt(juce::Desktop::getMousePosition());
            // A child under the pointer counts too: a combo box, for one, is covered largely by
            // its own label.
            if (under == &target || target.isParentOf(under)) return true;
        }
        return false;
    }
    // Opens the box's menu with the window system's pointer and clicks the entry at index. A press the
    // window manager takes while it still settles the new window is tried again.
    void chooseWithPointer(juce::ComboBox& box, int index) {
        bool shown = false;
        // The loop stops as soon as the menu shows. An ASSERT that fails in here leaves only this
        // helper, so the caller's own expectations still run and report the missing choice.
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            ASSERT_TRUE(aimAt(box));
            systemButton(true);
            // The button stays down while waiting for the menu and is released on success and
            // failure alike, so no attempt starts with it still pressed.
            shown = runLoopUntil(&LuaButtonsTest::menuShowing, 2000);
            systemButton(false);
            if (!shown) runLoopFor(200);
        }
        ASSERT_TRUE(shown) << "the menu did not show";
        runLoopFor(200);
        // The index counts the menu's child components from 0, so index 1 is the second entry.
        juce::Component* item = juce::Component::getCurrentlyModalComponent()->getChildComponent(index);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(aimAt(*item));
        systemButton(true);
        runLoopFor(30);
        systemButton(false);
        // A menu still open after three seconds is dismissed, so that it does not stay modal and
        // swallow the input of later tests.
        if (!runLoopUntil([] { return !menuShowing(); }, 3000)) juce::PopupMenu::dismissAllActiveMenus();
        runLoopFor(100);
    }

    static inline LuaComponent* recorded = nullptr;
};

TEST_F(LuaButtonsTest, AButtonClickFiresButtonClick) {
    auto* button = create<LuaButton>(LuaComponentType::BUTTON);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getButtonText(), "ButtonText") << "the widget starts with the record's text";
    ASSERT_TRUE(noteEvents(*button));
    ASSERT_TRUE(apply(*button, [&](LuaProperties& r) { set(r, "text", LuaValue("Press")); }));
    EXPECT_EQ(button->getButtonText(), "Press");
    show(*button, 80, 20);
    click(*button, 40, 10);
    EXPECT_EQ(noted(), "event 1");
    EXPECT_TRUE(screenshot().existsAsFile());
}

// The box starts ticked, so the first click unticks it and every note must say false. Were the
// record or the shadow table updated later, its old value would appear in the notes.
TEST_F(LuaButtonsTest, ACheckBoxClickReachesRecordTableBindingThenCallback) {
    lua_register(state(), "current", &currentForLua);
    auto* box = create<LuaCheckBox>(LuaComponentType::CHECK_BOX);
    ASSERT_NE(box, nullptr);
    // Applies the box's own record unchanged, which brings the widget in line with the default
    // values checked next.
    ASSERT_TRUE(box->setProperties(box->properties()));
    EXPECT_TRUE(box->getToggleState()) << "ticked by default";
    EXPECT_EQ(box->getButtonText(), "text");
    bind(*box, "checked", "on");
    ASSERT_TRUE(setFunction(*box, "callback",
                            "function(c, event) note('callback', event, 'record', tostring(record(c, 'checked')), "
                            "'shadow', shadow('on')) end"));
    // Drops whatever the preparation noted, so that the comparison below sees the click alone.
    clearNotes();
    show(*box, 100, 20);
    click(*box, 10, 10);
    EXPECT_FALSE(box->getToggleState());
    EXPECT_EQ(noted(),
              "binding on false record false shadow false | callback 1 record false shadow false");

    clearNotes();
    // A change made through the record reaches the binding but not "callback", which is kept for
    // the user's actions. Hence only one note.
    ASSERT_TRUE(apply(*box, [&](LuaProperties& r) { set(r, "checked", LuaValue(true)); }));
    EXPECT_TRUE(box->getToggleState());
    EXPECT_EQ(noted(), "binding on true record true shadow true") << "an update echoes into the bound table";
}

// The combo box reports its selection later, from the event loop. Before the loop runs the record
// still holds -1; afterwards the missing selection is recorded as id 0 and reported as event 14.
TEST_F(LuaButtonsTest, AComboBoxWithoutSelectionReportsNoneOnceTheLoopRuns) {
    auto* combo = create<LuaComboBox>(LuaComponentType::COMBO_BOX);
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(setFunction(*combo, "callback", "function(c, event) note(event, record(c, 'selectedIx')) end"));
    EXPECT_EQ(combo->getNumItems(), 3);
    EXPECT_EQ(combo->getItemText(1), "item2 (index 2)");
    EXPECT_EQ(combo->getSelectedId(), 0);
    EXPECT_EQ(combo->getText(), "");
    EXPECT_EQ(valueOf(*combo, "selectedIx"), "-1") << "the record keeps -1 until the notification";
    runLoopFor(50);
    EXPECT_EQ(noted(), "14 0");
    EXPECT_EQ(valueOf(*combo, "selectedIx"), "0");
}

// An item's id is its place in "items" counted from 1, with empty texts counted too. Thus "a" has
// id 1 and "c" id 3, although "c" is the second entry listed.
TEST_F(LuaButtonsTest, EmptyItemsAreSkippedButKeepTheirIds) {
    auto* combo = create<LuaComboBox>(LuaComponentType::COMBO_BOX);
    ASSERT_TRUE(setFunction(*combo, "callback", "function(c, event) note(event, record(c, 'selectedIx')) end"));
    ASSERT_TRUE(apply(*combo, [&](LuaProperties& r) {
        set(r, "items", LuaValueArray(std::vector<std::string>{"a", "", "c"}));
        set(r, "selectedIx", LuaValue(3));
    }));
    ASSERT_EQ(combo->getNumItems(), 2);
    EXPECT_EQ(combo->getItemId(0), 1);
    EXPECT_EQ(combo->getItemId(1), 3);
    EXPECT_EQ(combo->getText(), "c");
    // Lets the report of the first selection arrive before the notes are cleared; otherwise it
    // would mix with the one under test.
    runLoopFor(50);
    clearNotes();

    // Id 2 belongs to the skipped empty text, so the selection becomes none, and event 14 follows
    // with 0 in the record.
    ASSERT_TRUE(apply(*combo, [&](LuaProperties& r) { set(r, "selectedIx", LuaValue(2)); }));
    EXPECT_EQ(combo->getText(), "") << "id 2 names no item";
    runLoopFor(50);
    EXPECT_EQ(noted(), "14 0");
}

// Goes through the real menu with the system's pointer. Menu index 1 is the second entry, which
// has id 2, and the record and the shadow table must both hold 2 before event 14 is fired.
TEST_F(LuaButtonsTest, ChoosingWithTheMouseSetsTheIndexTheTableThenFires) {
    lua_register(state(), "current", &currentForLua);
    auto* combo = create<LuaComboBox>(LuaComponentType::COMBO_BOX);
    ASSERT_TRUE(apply(*combo, [&](LuaProperties& r) {
        set(r, "items", LuaValueArray(std::vector<std::string>{"first", "second", "third"}));
        set(r, "selectedIx", LuaValue(1));
    }));
    bind(*combo, "selectedIx", "choice");
    ASSERT_TRUE(setFunction(*combo, "callback",
                            "function(c, event) note('callback', event, record(c, 'selectedIx'), shadow('choice')) "
                            "end"));
    show(*combo, 120, 20);
    // The selection made by the set-up is reported from the loop as well, so it is let through
    // before the notes are cleared.
    runLoopFor(50);
    clearNotes();

    chooseWithPointer(*combo, 1);
    runLoopFor(50);
    EXPECT_EQ(combo->getSelectedId(), 2);
    EXPECT_EQ(noted(), "binding choice 2 record 2 shadow 2 | callback 14 2 2");
    EXPECT_TRUE(screenshot().existsAsFile());
}

// The update is still accepted, but an array of numbers yields no entries, and the three default
// items are gone as well.
TEST_F(LuaButtonsTest, NonStringItemsAreLoggedAndListNothing) {
    auto* combo = create<LuaComboBox>(LuaComponentType::COMBO_BOX);
    testsupport::LogCapture log;
    const int32_t numbers[] = {1, 2};
    EXPECT_TRUE(apply(*combo, [&](LuaProperties& r) { set(r, "items", LuaValueArray(numbers, 2)); }));
    EXPECT_EQ(log.count("Expected LuaValue::STRING array."), 1);
    EXPECT_EQ(combo->getNumItems(), 0);
}

// Calls the listener methods directly with widgets that do not belong to them. The mismatch is
// logged, yet the event is still fired.
TEST_F(LuaButtonsTest, AReportNamingAnotherWidgetIsLoggedAndHandledAllTheSame) {
    auto* button = create<LuaButton>(LuaComponentType::BUTTON);
    auto* box = create<LuaCheckBox>(LuaComponentType::CHECK_BOX);
    auto* combo = create<LuaComboBox>(LuaComponentType::COMBO_BOX);
    ASSERT_TRUE(noteEvents(*button));
    ASSERT_TRUE(noteEvents(*box));
    ASSERT_TRUE(noteEvents(*combo));
    // The new combo box has a selection report waiting; it must arrive now, or it would add a
    // second event 14 to the notes.
    runLoopFor(50);
    clearNotes();
    juce::TextButton stranger;
    juce::ComboBox otherCombo;
    otherCombo.addItem("x", 7);
    // Selects without notifying, so the only report is the direct call below.
    otherCombo.setSelectedId(7, juce::dontSendNotification);
    testsupport::LogCapture log;
    button->buttonClicked(&stranger);
    box->buttonClicked(&stranger);
    combo->comboBoxChanged(&otherCombo);
    EXPECT_EQ(log.count("Invalid button ptr."), 2);
    EXPECT_EQ(log.count("Invalid comboBox ptr."), 1);
    EXPECT_EQ(noted(), "event 1 | event 1 | event 14");
    // Id 7 exists only in the other combo box, so the value can have come from the argument alone.
    EXPECT_EQ(valueOf(*combo, "selectedIx"), "7") << "the id of the combo box passed";
}

}  // namespace
}  // namespace Veltra::luaguitest
