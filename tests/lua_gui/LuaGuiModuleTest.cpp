// The module veltra.gui as scripts use it: components made by type from tables, their properties read and
// written one by one or as whole records, the texts of its failures, status reports and the message loop run
// for a while.
#include "LuaGuiFixture.h"
#include "lua/gui/LuaLabel.h"
#include "lua/host/LuaArguments.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luaguitest {
namespace {

using LuaGuiModuleTest = LuaGuiTest;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(LuaGuiModuleTest, CreateMakesTheComponentOfTheTypeWithTheTableApplied) {
    // The global keeps the component reachable for the later chunks. The unknown key in the table
    // is passed over without an error.
    ASSERT_EQ(run("l = veltra.gui.create{type = veltra.gui.componentType.LABEL, text = 'hello', unknown = 3}"), "");
    lua_getglobal(state(), "l");
    // The dynamic_cast yields null for any other component class, so the check below also proves
    // that the type number led to the right class.
    auto* label = dynamic_cast<LuaLabel*>(checkComponent(state(), -1));
    lua_pop(state(), 1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText().toStdString(), "hello");
    EXPECT_EQ(evaluate("l.text"), "hello");
    EXPECT_EQ(evaluate("l.type"), "7");
    EXPECT_EQ(evaluate("l.noSuchKey"), "nil");
    EXPECT_EQ(evaluate("l == l and l ~= veltra.gui.create{type = 7}"), "true");
    EXPECT_EQ(evaluate("type(l.getProperties)"), "function") << "module functions answer method lookups";
    EXPECT_EQ(evaluate("l:getProperties().text"), "hello");

    ASSERT_EQ(run("l.text = 'world'"), "");
    EXPECT_EQ(label->getText().toStdString(), "world");
    // One table mixes three cases: text is applied, the read-only type is skipped and the unknown
    // key is ignored, and the call still returns true. A direct assignment to either of the last
    // two raises an error instead.
    EXPECT_EQ(evaluate("l:updateProperties{text = 'again', type = 3, nonsense = 1}"), "true");
    EXPECT_EQ(label->getText().toStdString(), "again");
    EXPECT_EQ(evaluate("l.type"), "7") << "a read-only key is skipped by updateProperties";

    ASSERT_EQ(run("s = veltra.gui.create{type = veltra.gui.componentType.SLIDER}"), "");
    // A minimum above the maximum makes the slider refuse the record. The method reports that as
    // false, whereas create raises an error for the same values.
    EXPECT_EQ(evaluate("s:updateProperties{minValue = 5, maxValue = 1}"), "false");
    EXPECT_EQ(evaluate("s.minValue .. ',' .. s.maxValue"), "5,1") << "a refused record keeps the merged values";
}

TEST_F(LuaGuiModuleTest, FailuresRaiseTheirTexts) {
    // The last four cases assign to this label, so it must exist before they run.
    ASSERT_EQ(run("l = veltra.gui.create{type = 7}"), "");
    const char* cases[][2] = {
        {"veltra.gui.create{}", "Expected number for key \"type\" but got nil instead."},
        {"veltra.gui.create{type = 'x'}", "Expected number for key \"type\" but got string instead."},
        {"veltra.gui.create(5)", "Expecting a table."},
        {"veltra.gui.create{type = 17}", "invalid component properties"},
        {"veltra.gui.create{type = 0}", "invalid component properties"},
        {"l.noSuchKey = 1", "No such key"},
        {"l[true] = 1", "No such key"},
        {"l.type = 3", "Key is not writable"},
        {"l.width = 'wide'", "Wrong data type for key"},
    };
    // The texts are searched for within the error, because Lua may put the chunk's name and line
    // in front of them.
    for (const auto& [chunk, message] : cases) EXPECT_TRUE(contains(run(chunk), message)) << chunk;
    EXPECT_EQ(evaluate("l.width"), "100") << "a refused write leaves the property";
}

TEST_F(LuaGuiModuleTest, AnUnknownTypeIsLoggedWithItsNumber) {
    // The capture has to exist before the chunk runs in order to see its log lines.
    testsupport::LogCapture log;
    EXPECT_TRUE(contains(run("veltra.gui.create{type = 17}"), "invalid component properties"));
    EXPECT_EQ(log.count("invalid component type 17"), 1) << ::testing::PrintToString(log.lines());
    // A type the factory knows but whose table it refuses raises the same text and logs no type.
    log.clear();
    // Scripts get the same text for both failures, so the log line is what tells an unknown type
    // from a refused table.
    EXPECT_TRUE(contains(run("veltra.gui.create{type = veltra.gui.componentType.SLIDER, minValue = 5, maxValue = 1}"),
                         "invalid component properties"));
    EXPECT_FALSE(log.contains("invalid component type")) << ::testing::PrintToString(log.lines());
}

TEST_F(LuaGuiModuleTest, UpdateStatusReportsAProgressOnlyWhenOneIsGiven) {
    ASSERT_EQ(run("veltra.gui.updateStatus('Loading')\n"
                  "veltra.gui.updateStatus('Half way', 0.5)\n"
                  "veltra.gui.updateStatus('Done', 1)"),
              "");
    using Status = RecordingListener::Status;
    // Without a progress the listener gets false and 0. The exact comparison of floats works
    // because 0, 0.5 and 1 have exact binary forms.
    EXPECT_EQ(listener.statuses,
              (std::vector<Status>{{"Loading", false, 0.0f}, {"Half way", true, 0.5f}, {"Done", true, 1.0f}}));
    // An explicit nil is not the same as leaving the argument out: the first is refused, the
    // second means no progress.
    for (const char* chunk : {"veltra.gui.updateStatus('x', nil)", "veltra.gui.updateStatus('x', 'much')",
                              "veltra.gui.updateStatus()"})
        EXPECT_TRUE(contains(run(chunk), "bad argument")) << chunk;
    EXPECT_EQ(listener.statuses.size(), 3u) << "a refused call reports nothing";
}

TEST_F(LuaGuiModuleTest, DispatchGuiEventsRunsTheLoopAndThenRaisesAKeptCallbackError) {
    bool ran = false;
    // Only queued here; it runs once the loop does, and the captured local is still alive then.
    juce::MessageManager::callAsync([&] { ran = true; });
    ASSERT_EQ(run("veltra.gui.dispatchGuiEvents(30)"), "");
    EXPECT_TRUE(ran) << "messages posted before the call are handled during it";
    ASSERT_EQ(run("veltra.gui.dispatchGuiEvents(-5)"), "") << "a negative time counts as none";

    BindableToggle* toggle = make<BindableToggle>();
    // Level 0 keeps Lua from adding a position to the message, so the position found in front of
    // it below comes from the raising call.
    ASSERT_TRUE(environment().addBinding(toggle, "checked", reference("{['__veltra.shadow'] = {}}"), "on",
                                         reference("function() error('binding failed', 0) end")));
    // The toggle changes inside the loop: the synchronous notification reaches buttonClicked(),
    // whose propertyChanged() runs the failing binding. The error is kept until dispatchGuiEvents
    // is done and is raised from there.
    juce::MessageManager::callAsync([toggle] { toggle->setToggleState(true, juce::sendNotificationSync); });
    const std::string error = run("veltra.gui.dispatchGuiEvents(30) reached = true");
    EXPECT_TRUE(error.ends_with(": binding failed")) << error;
    // The assignment follows the call in the same chunk, so nil proves that the error ended the
    // chunk.
    EXPECT_EQ(evaluate("reached"), "nil");
    ASSERT_EQ(run("veltra.gui.dispatchGuiEvents(10)"), "") << "the error is raised once";
}

}  // namespace
}  // namespace Veltra::luaguitest
