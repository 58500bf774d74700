// The application and script commands reach the window: quit is its close action, "Run script" runs the entry of
// the given index (a missing or unknown index fails with its log line) and "Repeat script" runs it again, doing
// nothing before the first run.
#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "app/VeltraApp.h"
#include "apptestsupport/ScriptedScriptManager.h"
#include "testsupport/LogCapture.h"

namespace commandtest {

namespace {

class ApplicationCommands : public CommandTest {};

TEST_F(ApplicationCommands, QuitAndTheScriptCommandsReachTheWindow) {
    EXPECT_TRUE(run(10));
    EXPECT_EQ(window.closeRequests, 1);

    EXPECT_TRUE(run(107));
    EXPECT_TRUE(window.scriptRuns.empty()) << "nothing ran before";

    auto* scripts = dynamic_cast<apptestsupport::ScriptedScriptManager*>(veltraApp.scriptManager);
    ASSERT_NE(scripts, nullptr);
    scripts->entries.resize(2);
    testsupport::LogCapture log;
    EXPECT_FALSE(run(98)) << "no index";
    CommandParameters wrongType;
    wrongType.values[1] = 1;  // an int, not the unsigned 64-bit index
    EXPECT_FALSE(veltraApp.executeCommand(98, wrongType));
    CommandParameters outside;
    outside.values[1] = uint64_t(2);
    EXPECT_FALSE(veltraApp.executeCommand(98, outside));
    EXPECT_TRUE(log.contains("no script at index 2"));
    EXPECT_TRUE(window.scriptRuns.empty());

    CommandParameters second;
    second.values[1] = uint64_t(1);
    EXPECT_TRUE(veltraApp.executeCommand(98, second));
    EXPECT_TRUE(run(107));
    EXPECT_EQ(window.scriptRuns, (std::vector<uint64_t>{1, 1}));
    EXPECT_TRUE(run(19));
}

}  // namespace

}  // namespace commandtest
