// ApiLogManager from the plug-in: lines as they stand and formatted, their decorations, the plug-in's
// sinks, its log flags from the flags file, and the log window opened on the message thread.
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ServiceCalls.h"
#include "api/ApiLogWindowSeam.h"
#include "foundation/Log.h"
#include "veltra/ApiLogManager.h"
#include <juce_events/juce_events.h>
#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/TempDir.h"

namespace Veltra::apitest {
namespace {

using Lines = std::vector<std::string>;

TEST(ApiLogManagerTest, LinesAsTheyStandAndFormattedOnce) {
    const LogCalls& api = logCalls();
    // Used as a format, this text would make %s read an argument that does not exist and %n write
    // through one. It therefore has to reach the log as an argument or as it stands.
    const std::string conversions = "%s %n %d %%";
    struct Case {
        const char* what;
        std::function<void()> call;
        Lines lines;
    };
    // Formatting happens at most once: 7 and "%x" give "7-%x", and the "%x" that was filled in is
    // not read as a conversion again. Plain texts are not formatted at all, so "%d%%" keeps both
    // percent signs.
    const Case cases[] = {
        {"a plain text with conversions", [&] { api.log("%s %n"); }, {"%s %n"}},
        {"an error text with conversions", [&] { api.logError("%d%%"); }, {"%d%%"}},
        {"a text argument with conversions", [&] { api.logFmtOfText(conversions.c_str()); }, {conversions}},
        {"a format with arguments", [&] { api.logFmtNumberAndText(7, "%x"); }, {"7-%x"}},
        {"an error format", [&] { api.logErrorFmtNumber(3); }, {"error 3"}},
        {"a prefixed format", [&] { api.logFmtPrefixNumber("myPlugin", 5); }, {"value 5"}},
        {"null texts and formats",
         [&] {
             // Null is accepted for texts and formats alike and logs nothing, not even an empty
             // line.
             api.log(nullptr);
             api.logError(nullptr);
             api.logFmtNull();
         },
         {}},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        c.call();
        EXPECT_EQ(log.lines(), c.lines) << c.what;
    }
}

TEST(ApiLogManagerTest, DecorationsOfThePrefixColumn) {
    const LogCalls& api = logCalls();
    testsupport::LogCapture log(true);
    // Both settings are globals shared with the other tests of this program, so their values are
    // kept here and put back before the check.
    const int savedTime = logTime;
    const int savedPrefix = logPrefix;
    // With the time switched off the expected lines are the same on every run.
    logTime = 0;
    logPrefix = 1;
    api.log("plain");
    api.logError("bad");
    api.logErrorFmtNumber(2);
    api.logFmtPrefixNumber("myPlugin", 1);
    api.logFmtPrefixNumber("aVeryLongPrefix", 2);
    logTime = savedTime;
    logPrefix = savedPrefix;
    // The column is ten characters wide, followed by a colon and a blank. "ERROR" is padded with
    // five blanks, "aVeryLongPrefix" is cut to "aVeryLongP", and a line without a prefix gets
    // twelve blanks so that the texts line up.
    EXPECT_EQ(log.lines(), (Lines{"            plain", "ERROR     : bad", "ERROR     : error 2",
                                  "myPlugin  : value 1", "aVeryLongP: value 2"}));
}

TEST(ApiLogManagerTest, FormattedLinesAreCutAt9999Characters) {
    const std::string text(12000, 'x');
    testsupport::LogCapture log;
    logCalls().logFmtOfText(text.c_str());
    ASSERT_EQ(log.lines().size(), 1u);
    // Of the 12000 characters the last 2001 are dropped; they do not go on in a second line.
    EXPECT_EQ(log.lines()[0], std::string(9999, 'x'));
}

class ApiLogSinkTest : public ::testing::Test {
protected:
    const LogCalls& api = logCalls();
    // The plug-in's sinks outlive a single test, while the tests below expect exact call counts
    // that start from zero.
    void SetUp() override { api.resetSinks(); }
    void TearDown() override {
        // Unregistering a sink that is not registered just returns false, so every index can be
        // tried. A sink left behind would take a place that the test of the full table needs.
        for (int k = 0; k < LogCalls::kSinkCount; ++k) api.unregisterSink(k);
    }
};

TEST_F(ApiLogSinkTest, ASinkRegisteredTwiceIsCalledOncePerLineAndOneUnregisterRemovesIt) {
    EXPECT_TRUE(api.registerSink(0));
    // The second registration also reports success but adds no second entry, so registrations are
    // not counted and one unregister is enough.
    EXPECT_TRUE(api.registerSink(0));
    api.log("one line");
    EXPECT_EQ(api.sinkCalls(0), 1);
    EXPECT_STREQ(api.sinkLastText(0), "one line");
    EXPECT_TRUE(api.unregisterSink(0));
    EXPECT_FALSE(api.unregisterSink(0));
    api.log("after");
    EXPECT_EQ(api.sinkCalls(0), 1);
}

TEST_F(ApiLogSinkTest, TheSeventeenthSinkIsRefused) {
    // Nothing else of this program keeps a sink registered, so the plug-in's fill the table.
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(api.registerSink(k)) << "sink " << k;
    // The table holds sixteen sinks, 0 to 15 here. The refusal leaves those in place: each gets
    // the next line, and the refused one gets none.
    EXPECT_FALSE(api.registerSink(16));
    api.log("full");
    for (int k = 0; k < 16; ++k) EXPECT_EQ(api.sinkCalls(k), 1) << "sink " << k;
    EXPECT_EQ(api.sinkCalls(16), 0);
    // Taking one out frees its place for the sink refused before.
    EXPECT_TRUE(api.unregisterSink(3));
    EXPECT_TRUE(api.registerSink(16));
}

namespace {
// The callback is a plain function without a context argument, so its count has to be a global.
int throwingSinkCalls = 0;
void throwingSink(const char*) {
    ++throwingSinkCalls;
    throw std::runtime_error("thrown from the log callback");
}
}  // namespace

TEST_F(ApiLogSinkTest, ACallbackThatThrowsIsTakenOutAndTheLineStillGoesToTheOthers) {
    EXPECT_TRUE(api.registerSink(0));
    // Registered by the test program itself and not through the plug-in's table, which is why the
    // report below names the module 'api_tests'. TearDown does not cover this callback.
    ASSERT_TRUE(ApiLogManager::registerLogCallbackProc(throwingSink));
    testsupport::LogCapture log;
    api.log("one line");
    EXPECT_EQ(throwingSinkCalls, 1);
    // The failure is reported as a log line of its own, which also reaches the remaining sinks:
    // one call for the line and one for the report.
    EXPECT_EQ(api.sinkCalls(0), 2) << "the line and the report";
    EXPECT_TRUE(log.contains("one line"));
    EXPECT_TRUE(log.contains("Module 'api_tests': thrown from the log callback"));
    api.log("after");
    EXPECT_EQ(throwingSinkCalls, 1);
    // False shows that the throwing callback had already been removed, so nothing is left to clean
    // up.
    EXPECT_FALSE(ApiLogManager::unregisterLogCallbackProc(throwingSink));
}

TEST(ApiLogFlagTest, FlagsOfThePluginStartAtTheFlagsFileValueAndANameIsRegisteredOnce) {
    const LogCalls& api = logCalls();
    testsupport::TempDir dir;
    testsupport::writeFileBytes(dir / "apitest_log_flags.txt", "apiTestFlagThree 3\n");
    // The file has to be written and its folder set before startLogging, because the flags
    // registered below take their start values from it.
    setLogFileFolder(dir.str());
    startLogging("apitest", dir.str().c_str());
    setLogFileFolder("");
    struct Case {
        const char* name;
        int value;
        Lines lines;
    };
    // The order matters. The first registration of apiTestFlagThree gets the 3 from the file; the
    // second is refused with a line and gives 0, not 3. A name the file does not mention starts at
    // 0 without a line.
    const Case cases[] = {
        {"apiNodeSystem", 0, {"log flag 'apiNodeSystem' was already registered"}},
        {"apiTestFlagThree", 3, {}},
        {"apiTestFlagThree", 0, {"log flag 'apiTestFlagThree' was already registered"}},
        {"apiTestFlagUnmentioned", 0, {}},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        EXPECT_EQ(api.registerLogFlag(c.name), c.value) << c.name;
        EXPECT_EQ(api.flagValue(), c.value) << c.name;
        EXPECT_EQ(log.lines(), c.lines) << c.name;
        EXPECT_TRUE(isLogFlagRegistered(c.name)) << c.name;
    }
}

class ApiLogWindowTest : public testsupport::MessageLoopTest {
protected:
    // The opener is shared by the whole program; left in place, it would run in the test that
    // expects no window layer.
    void TearDown() override { setApiLogWindowOpener(nullptr); }

    // The opener is a plain function pointer, so it can only record into statics. They are atomic
    // because a worker thread reads the count.
    static std::atomic<int> opened;
    static std::atomic<bool> openedOnMessageThread;
    static void recordingOpener() {
        // The thread is recorded before the count goes up, so whoever sees the new count also sees
        // the matching answer.
        openedOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        ++opened;
    }
};

std::atomic<int> ApiLogWindowTest::opened{0};
std::atomic<bool> ApiLogWindowTest::openedOnMessageThread{false};

TEST_F(ApiLogWindowTest, WithoutAWindowLayerOpeningLogsWhy) {
    testsupport::LogCapture log;
    logCalls().openVeltraLogWindow();
    EXPECT_EQ(log.lines(), Lines{"the log window is not available in this build"});
}

TEST_F(ApiLogWindowTest, OnTheMessageThreadTheOpenerRunsAtOnce) {
    opened = 0;
    setApiLogWindowOpener(&recordingOpener);
    logCalls().openVeltraLogWindow();
    // No message loop runs between the call and this check, so a call that only posted a message
    // would still show 0.
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(openedOnMessageThread);
}

TEST_F(ApiLogWindowTest, FromAWorkerTheCallReturnsAfterTheMessageThreadRanTheOpener) {
    opened = 0;
    openedOnMessageThread = false;
    setApiLogWindowOpener(&recordingOpener);
    std::atomic<bool> returned{false};
    int openedWhenReturned = -1;
    std::thread worker([&] {
        logCalls().openVeltraLogWindow();
        // Read on the worker directly after the call: 1 means that the call waited for the opener,
        // 0 would mean that it returned early.
        openedWhenReturned = opened;
        returned = true;
    });
    // The loop has to run before the join. The worker waits for the message thread, so joining
    // first would leave both waiting for each other.
    EXPECT_TRUE(runLoopUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(openedWhenReturned, 1);
    EXPECT_TRUE(openedOnMessageThread);
}

}  // namespace
}  // namespace Veltra::apitest
