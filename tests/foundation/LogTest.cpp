// Log lines, decorations, sinks, the flags file, the file sink and the in-memory log.
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Log.h"
#include "foundation/LogDiversion.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace {

// Drives the log through its flags, sinks and flags file and compares what comes out. A test
// either sets the global flags directly or writes a flags file and starts the log with it, then
// writes lines and reads them back from a capture, the log file or the memory log. Because flags,
// sinks and the log file are shared by the whole process, the fixture saves and restores the flags
// and stops the log after each test. The fixed clock makes time stamps predictable: 3723 seconds
// and 4 milliseconds is 3723004.
int64_t fixedClock() { return ((1 * 60 + 2) * 60 + 3) * 1000 + 4; }  // 01:02:03.004 UTC

// Saves every flag of the log and restores it, stopping the log, so tests leave no state behind.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (size_t i = 0; i < std::size(flags_); ++i) saved_[i] = *flags_[i];
    }
    // The log is stopped before its file, folder and clock are reset, and the flags come back
    // last, so nothing is still logging while the settings change. An empty folder and a null
    // clock undo what the tests set.
    void TearDown() override {
        stopLogging();
        resetLogFileForTesting();
        setLogFileFolder("");
        setLogClock(nullptr);
        for (size_t i = 0; i < std::size(flags_); ++i) *flags_[i] = saved_[i];
    }

    // Writes the flags file for application "app" into dir and starts logging with it.
    void startWithFlags(const testsupport::TempDir& dir, const std::string& flagsText) {
        // The flags file is found by application name, "app" plus "_log_flags.txt", and has to be
        // on disk before startLogging reads it.
        testsupport::writeFileBytes(dir / "app_log_flags.txt", flagsText);
        setLogFileFolder(dir.str());
        startLogging("app", dir.str().c_str());
    }

    // Entries pair with saved_ by index. A test that changes another flag needs it added here,
    // with both arrays enlarged, or its value leaks into later tests.
    int* flags_[10] = {&logAppendToFile, &logFlags, &logForceFlush, &logFlushTime, &logJuce,
                       &logToStdout, &logToDebugConsole, &logToFile, &logTime, &logPrefix};
    int saved_[10] = {};
};

// The prefix fills ten columns and is followed by a colon and a space: "ERROR" is padded, and
// "imageSaving", with eleven letters, loses its last. An empty or null prefix gives twelve blanks,
// so the text still lines up.
TEST_F(LogTest, DecorationsOfEachWriter) {
    testsupport::LogCapture capture(true);
    setLogClock(&fixedClock);
    logTime = 1;
    logPrefix = 1;
    logErrorFmt("x=%d", 5);
    logPrefixFmt("imageSaving", "saved");
    logPrefixFmt("", "empty");
    logPrefixFmt(nullptr, "null");
    logLine(std::string("plain"));
    logPrefixLine("LUA", std::string("print"));
    logErrorLine(std::string("bad"));
    // Without prefixes the word ERROR disappears too, so an error line then looks like any other.
    logPrefix = 0;
    logErrorFmt("x=%d", 5);
    logTime = 0;
    logPrefix = 1;
    logFmt("no time");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                   "[01:02:03.004] ERROR     : x=5",
                                   "[01:02:03.004] imageSavin: saved",
                                   "[01:02:03.004]             empty",
                                   "[01:02:03.004]             null",
                                   "[01:02:03.004]             plain",
                                   "[01:02:03.004] LUA       : print",
                                   "[01:02:03.004] ERROR     : bad",
                                   "[01:02:03.004] x=5",
                                   "            no time",
                               }));
}

TEST_F(LogTest, WarningsReachNoSink) {
    testsupport::LogCapture capture;
    logWarning("w %d", 1);
    logWarning(std::string("w"));
    EXPECT_TRUE(capture.lines().empty());
}

// A diversion catches the lines of its own thread. Release hands them to the enclosing diversion,
// or to the sinks when there is none, and later lines then pass it by. One destroyed without a
// release drops what it holds.
TEST_F(LogTest, ADiversionHoldsItsThreadsLinesUntilReleasedAndDropsThemOtherwise) {
    testsupport::LogCapture capture;
    logPrefix = 1;
    {
        LogDiversion dropped;
        logErrorFmt("first %d", 1);
        // A line from another thread is not caught and goes straight to the sinks; the join makes
        // sure it has arrived before the checks.
        std::thread([] { logLine(std::string("other thread")); }).join();
        {
            LogDiversion inner;
            logLine(std::string("inner"));
            inner.release();
            logLine(std::string("after release"));
        }
        // The outer diversion has its own line, the one the inner released, and the one written
        // after that release. ASSERT stops the test here if any is missing, since the indexing
        // below would run past the end.
        ASSERT_EQ(dropped.lines().size(), 3u);
        EXPECT_EQ(dropped.lines()[0].prefix, "ERROR");
        EXPECT_EQ(dropped.lines()[0].text, "first 1");
        EXPECT_EQ(dropped.lines()[1].text, "inner");
        EXPECT_EQ(dropped.lines()[2].text, "after release");
    }
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"            other thread"});
    {
        LogDiversion kept;
        logErrorFmt("kept %s", "line");
        logPrefixLine("LUA", std::string("print"));
        // Held lines come out in the order written and with their prefixes, ahead of the line
        // logged afterwards.
        kept.release();
        logLine(std::string("direct"));
    }
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"            other thread", "ERROR     : kept line",
                                                         "LUA       : print", "            direct"}));
}

// An undecorated line passes at its full 200000 characters. With a time stamp the whole line is
// limited to 102399, and the stamp "[01:02:03.004] " has 15 of these, which leaves 102384 of the
// text. A formatted error is cut to 999.
TEST_F(LogTest, LongLinesAreCut) {
    testsupport::LogCapture capture(true);
    const std::string longText(200000, 'a');
    logTime = 0;
    logPrefix = 0;
    logLine(longText);
    logTime = 1;
    logLine(longText);
    logTime = 0;
    logError("%s", std::string(5000, 'b').c_str());
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 200000u);
    EXPECT_EQ(lines[1].size(), 102399u);
    EXPECT_EQ(lines[1].substr(15), std::string(102399 - 15, 'a'));
    EXPECT_EQ(lines[2], std::string(999, 'b'));
}

// Each piece of the dump reaches the sinks as a line of its own: one header, two offset labels,
// sixteen bytes and two line feeds make 21. The bytes start at 10, so a value cannot be mistaken
// for its index: byte 0 prints as 0x0a and byte 15 as 0x19.
TEST_F(LogTest, MemoryDumpWritesOneLinePerPiece) {
    testsupport::LogCapture capture;
    unsigned char bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(i + 10);
    logMemoryDump(bytes, 16);
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 21u);
    char header[128];
    // The address changes from run to run, so the expected header is built with the same pointer
    // format.
    std::snprintf(header, sizeof header, "--- MEMORY: %p NB_BYTES: 16 ---\n", static_cast<void*>(bytes));
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[1], "[   0] ");
    EXPECT_EQ(lines[2], "0x0a ");
    EXPECT_EQ(lines[16], "0x18 ");
    EXPECT_EQ(lines[17], "[  15] ");
    EXPECT_EQ(lines[18], "\n");
    EXPECT_EQ(lines[19], "0x19 ");
    EXPECT_EQ(lines[20], "\n");

    capture.clear();
    logMemoryDump(bytes, 0);
    EXPECT_EQ(capture.lines().size(), 2u);
}

// Each number yields a separate function, which gives the test as many different sinks as it needs
// without writing them out.
template <int N>
void numberedSink(const char*) {}

// The sequence 0 to 16 expands into seventeen function pointers, one more than the table holds.
template <int... N>
std::vector<LogSinkFn> makeSinks(std::integer_sequence<int, N...>) {
    return {&numberedSink<N>...};
}

TEST_F(LogTest, SinkTableHoldsSixteenDistinctSinks) {
    // Sinks left from elsewhere would take up places and make the count of sixteen fail.
    stopLogging();  // empties the table
    auto sinks = makeSinks(std::make_integer_sequence<int, 17>());
    EXPECT_FALSE(addLogSink(nullptr));
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(addLogSink(sinks[i])) << i;
    EXPECT_TRUE(addLogSink(sinks[3]));  // already there: no new entry
    EXPECT_FALSE(addLogSink(sinks[16]));
    EXPECT_TRUE(removeLogSink(sinks[3]));
    EXPECT_FALSE(removeLogSink(sinks[3]));
    // Removing sink 3 freed one place, so the sink refused before now fits.
    EXPECT_TRUE(addLogSink(sinks[16]));
    for (auto sink : sinks) removeLogSink(sink);
}

// The values expected after the start. The four flags are set to 0 before each row, so a 0 here
// means either not mentioned or set to 0.
struct FlagsCase {
    std::string text;
    int toFile, time, prefix, flushTime;
};

// A name may be followed by a number, with "=" or white space between them; a bare name means 1.
// In "logToFile=yes" the word is no number, so logToFile counts as bare and becomes 1. With
// "logTime=3 logTime=0" the later value ends up in the flag.
TEST_F(LogTest, FlagsFileSetsRegisteredFlags) {
    const FlagsCase cases[] = {
        {"logToFile=1 logTime logPrefix=0 logFlushTime=-5", 1, 1, 0, -5},
        {"logToFile 1\nlogTime\t=\t1\r\nlogPrefix=1", 1, 1, 1, 0},
        {"logToFile=yes", 1, 0, 0, 0},
        {"logTime=3 logTime=0 logToFile=0", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        logToFile = logTime = logPrefix = logFlushTime = 0;
        testsupport::TempDir dir;
        startWithFlags(dir, c.text);
        EXPECT_EQ(logToFile, c.toFile);
        EXPECT_EQ(logTime, c.time);
        EXPECT_EQ(logPrefix, c.prefix);
        EXPECT_EQ(logFlushTime, c.flushTime);
        // Neither 0 nor a negative flush time may start the timer.
        EXPECT_FALSE(logFlushTimerActive());
        stopLogging();
        resetLogFileForTesting();
    }
}

// Values stay available by name whether or not a flag is registered. Here the first value of a
// repeated name is kept, so notAFlag stays 7. The stray "yes" becomes a name with value 1, and
// quotes are part of a name.
TEST_F(LogTest, FlagsFileValuesKeepEveryNameOnce) {
    testsupport::TempDir dir;
    startWithFlags(dir, "logToFile=yes notAFlag=7 notAFlag=9 \"quoted name\" -12");
    int value = 0;
    EXPECT_TRUE(logFlagFileValue("yes", &value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(logFlagFileValue("notAFlag", &value));
    EXPECT_EQ(value, 7);  // the first value stays
    EXPECT_TRUE(logFlagFileValue("\"quoted name\"", &value));
    EXPECT_EQ(value, -12);
    // The file does not mention logTime, so it has no file value, although the flag is registered.
    EXPECT_FALSE(logFlagFileValue("logTime", &value));
    EXPECT_TRUE(isLogFlagRegistered("logTime"));
    EXPECT_FALSE(isLogFlagRegistered("notAFlag"));
}

TEST_F(LogTest, ANewFlagIsEnteredOnceAndTheFlagsFileSetsIt) {
    // Static, because the log keeps the address of a registered flag and may write to it after
    // this test has returned.
    static int laterFlag = 0;
    static int secondFlag = 0;
    // A name already taken by a built-in flag is refused, and so is a second registration of the
    // same new name below.
    EXPECT_FALSE(registerNewLogFlag(&secondFlag, "\"x\"", "logTime", "taken", false, false));
    EXPECT_TRUE(registerNewLogFlag(&laterFlag, "\"later\"", "logTestLaterFlag", "entered at run time", false, false));
    EXPECT_TRUE(isLogFlagRegistered("logTestLaterFlag"));
    EXPECT_FALSE(registerNewLogFlag(&secondFlag, "\"later\"", "logTestLaterFlag", "again", false, false));
    testsupport::TempDir dir;
    startWithFlags(dir, "logTestLaterFlag=4 logTime=0");
    EXPECT_EQ(laterFlag, 4);  // the storage first entered is the one the file sets
    EXPECT_EQ(secondFlag, 0);
}

TEST_F(LogTest, FlagsDumpListsRegisteredFlags) {
    testsupport::LogCapture capture;
    testsupport::TempDir dir;
    // Naming logFlags in the file asks for the table at start, so the capture must already be
    // listening.
    startWithFlags(dir, "logFlags");
    EXPECT_EQ(capture.count("Flag                      Type    Value      Prefix       Description"), 1);
    EXPECT_TRUE(capture.contains("logJuce                   release 0          \"JUCE\"       If enabled, JUCE logging"));
}

TEST_F(LogTest, PositiveFlushTimeStartsTimer) {
    testsupport::TempDir dir;
    startWithFlags(dir, "logToFile logFlushTime=50");
    EXPECT_TRUE(logFlushTimerActive());
    stopLogging();
    EXPECT_FALSE(logFlushTimerActive());
}

// Gives the size on disk, which leaves out text still held in a buffer. A file that cannot be
// queried gives -1, so it is not confused with an empty one.
off_t fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

TEST_F(LogTest, FileSinkReplacesOrAppends) {
    testsupport::TempDir dir;
    testsupport::writeFileBytes(dir / "app_log.txt", "old\n");
    startWithFlags(dir, "logToFile");
    logLine(std::string("new"));
    // The log is stopped before the file is read, so that no text is still waiting in a buffer.
    stopLogging();
    std::string text = testsupport::readFileBytes(dir / "app_log.txt");
    EXPECT_EQ(text.find("old"), std::string::npos);
    EXPECT_NE(text.find("new\n"), std::string::npos);

    // The file must be opened anew for the append flag to matter, as it decides whether the old
    // content survives the opening.
    resetLogFileForTesting();
    startWithFlags(dir, "logToFile logAppendToFile");
    logLine(std::string("more"));
    stopLogging();
    text = testsupport::readFileBytes(dir / "app_log.txt");
    EXPECT_NE(text.find("new\n"), std::string::npos);
    EXPECT_NE(text.find("more\n"), std::string::npos);
}

TEST_F(LogTest, ForcedFlushEveryNthLine) {
    testsupport::TempDir dir;
    startWithFlags(dir, "logToFile logForceFlush=3");
    resetLogFileForTesting();  // the next line opens the file afresh and starts the count
    const std::string path = (dir / "app_log.txt").string();
    std::vector<off_t> sizes;
    for (int i = 1; i <= 9; ++i) {
        logLine(std::string("ab"));  // 3 bytes with the line feed
        sizes.push_back(fileSize(path));
    }
    EXPECT_EQ(sizes, (std::vector<off_t>{0, 0, 9, 9, 9, 18, 18, 18, 27}));
}

// When the chosen folder cannot hold the file, the log moves to "veltra" below the state folder.
// XDG_STATE_HOME points to a temporary folder here, so the fallback does not touch the user's own
// files.
TEST_F(LogTest, UnwritableFolderFallsBackToStateFolder) {
    testsupport::TempDir dir;
    testsupport::TempDir state;
    const char* oldState = std::getenv("XDG_STATE_HOME");
    // The text is copied because setenv may invalidate the pointer from getenv. The pointer itself
    // is used later only to tell whether the variable was set, since unset and empty are different
    // states.
    std::string saved = oldState ? oldState : "";
    ::setenv("XDG_STATE_HOME", state.str().c_str(), 1);
    startMemoryLog(100);
    testsupport::writeFileBytes(dir / "app_log_flags.txt", "logToFile");
    setLogFileFolder((dir / "not-a-folder" / "x").string());  // cannot hold a file
    startLogging("app", dir.str().c_str());
    logLine(std::string("kept"));
    // The log is still running, so the line has to be flushed before the file can be read.
    flushLogFile();
    EXPECT_EQ(logFileName(), (state / "veltra" / "app_log.txt").string());
    EXPECT_NE(testsupport::readFileBytes(state / "veltra" / "app_log.txt").find("kept\n"), std::string::npos);
    EXPECT_NE(memoryLogText().find("kept\n"), std::string::npos);
    if (oldState)
        ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

TEST_F(LogTest, FailedFileSinkLeavesOtherSinksWorking) {
    testsupport::TempDir dir;
    const char* oldState = std::getenv("XDG_STATE_HOME");
    std::string saved = oldState ? oldState : "";
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    ::setenv("XDG_STATE_HOME", "relative", 1);
    ::setenv("HOME", (dir / "file-as-home").string().c_str(), 1);
    // HOME leads to a regular file, so no folder can be created below it. With the state folder
    // given as a relative path, the fallback fails as well as the chosen folder.
    testsupport::writeFileBytes(dir / "file-as-home", "x");
    startMemoryLog(100);
    testsupport::writeFileBytes(dir / "app_log_flags.txt", "logToFile");
    setLogFileFolder((dir / "file-as-home" / "x").string());
    startLogging("app", dir.str().c_str());
    // Several lines are written, so that the log is also tested after the first failed attempt to
    // open the file.
    for (int i = 0; i < 5; ++i) logFmt("line %d", i);
    EXPECT_NE(memoryLogText().find("line 4\n"), std::string::npos);
    ::setenv("HOME", savedHome.c_str(), 1);
    if (oldState)
        ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

// With room for three lines, the fourth pushes out "a". The change count rises by one for each
// line and once more for the clearing, so a reader can notice a change even when the number of
// lines stays the same.
TEST_F(LogTest, MemoryLogKeepsTheLastLines) {
    logTime = logPrefix = 0;
    startMemoryLog(3);
    uint32_t before = memoryLogChangeCount();
    for (const char* line : {"a", "b", "c", "d"}) logLine(std::string(line));
    EXPECT_EQ(memoryLogText(), "b\nc\nd\n");
    EXPECT_EQ(memoryLogChangeCount(), before + 4);
    std::string text;
    uint32_t count = 0;
    // The snapshot hands over text and count in one call, so that they belong together even if
    // other threads are logging.
    memoryLogSnapshot(text, count);
    EXPECT_EQ(text, "b\nc\nd\n");
    EXPECT_EQ(count, before + 4);
    clearMemoryLog();
    EXPECT_EQ(memoryLogText(), "");
    EXPECT_EQ(memoryLogChangeCount(), before + 5);

    // A size of 0 still keeps one line, the newest.
    startMemoryLog(0);
    logLine(std::string("x"));
    logLine(std::string("y"));
    EXPECT_EQ(memoryLogText(), "y\n");
}

// Atomic, because the eight writer threads may reach the sink at the same time.
std::atomic<int> gCounted{0};
std::atomic<int> gBroken{0};

void countingSink(const char* line) {
    // Every line must arrive whole: "t<thread> n<number> end".
    int t = -1, n = -1;
    char tail[8] = {};
    // All three fields must be read and the tail must be "end", so a cut or mixed line counts as
    // broken. The width 7 leaves room for the terminator in the eight-byte buffer.
    if (std::sscanf(line, "t%d n%d %7s", &t, &n, tail) != 3 || std::string(tail) != "end") ++gBroken;
    ++gCounted;
}

TEST_F(LogTest, ConcurrentWritersDeliverIntactLines) {
    logTime = 1;
    logPrefix = 0;
    setLogClock(&fixedClock);
    logTime = 0;
    ASSERT_TRUE(addLogSink(&countingSink));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int n = 0; n < 10000; ++n) {
                // Alternating between the two writers tests the formatted and the string path
                // against each other.
                if (n % 2)
                    logFmt("t%d n%d end", t, n);
                else
                    logLine(std::string("t").append(std::to_string(t)).append(" n").append(std::to_string(n)).append(" end"));
            }
        });
    // All writers must finish before the sink is removed, or late lines would be missing from the
    // 8 times 10000 expected.
    for (auto& thread : threads) thread.join();
    removeLogSink(&countingSink);
    EXPECT_EQ(gCounted.load(), 80000);
    EXPECT_EQ(gBroken.load(), 0);
}

}  // namespace
