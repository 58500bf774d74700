// The benchmark run through a scripted script manager, its flag and upload answers, the script manager of
// a build without scripting, and the script list entries.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Benchmark.h"
#include "app/ResourceRecordTable.h"
#include "app/ScriptManager.h"
#include "app/VeltraApp.h"
#include "apptestsupport/ScriptedScriptManager.h"
#include "foundation/MessageBox.h"

using namespace Veltra;
using apptestsupport::ScriptedScriptManager;

namespace {

// Stands in for the message box window and keeps each box in the order shown, so a test can check
// title, text, parent and kind without opening a window.
class RecordingPresenter : public MessageBoxPresenter {
public:
    void show(const std::string& title, const std::string& text, juce::Component* parent, int kind) override {
        shown.push_back({title, text, parent, kind});
    }
    struct Shown {
        std::string title, text;
        juce::Component* parent;
        int kind;
    };
    std::vector<Shown> shown;
};

// An array and not a pointer, so that sizeof gives the length of the text plus its terminator.
const char kBenchmarkSource[] = "print('bench')";

// The benchmark record and the script manager of the application object, restored afterwards.
class BenchmarkTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so presenter is complete before its address is
    // installed. Installing it returns the presenter that was active before, which the destructor
    // puts back.
    BenchmarkTest()
        : savedEntry_(resourceRecordTable[ResourceRecordIndex::kBenchmarkScript]),
          previousPresenter_(setMessageBoxPresenter(&presenter)),
          previousMode_(messageMode()) {
        // The record holds the text without its terminator: sizeof is 15, so the size is 14 bytes.
        // The table refers to the static array and makes no copy at this point.
        resourceRecordTable[ResourceRecordIndex::kBenchmarkScript] = {
            reinterpret_cast<const unsigned char*>(kBenchmarkSource), static_cast<int32_t>(sizeof kBenchmarkSource - 1)};
        veltraApp.scriptManager = &scripts;
        veltraApp.returnValue = 0;
        // Mode 0 sends messages to the installed presenter, where the tests look for them.
        setMessageMode(0);
    }
    // The application object and the resource table are global and outlive the fixture. The
    // pointer to scripts has to be cleared here, because scripts is destroyed right after this
    // body.
    ~BenchmarkTest() override {
        veltraApp.scriptManager = nullptr;
        veltraApp.returnValue = 0;
        resourceRecordTable[ResourceRecordIndex::kBenchmarkScript] = savedEntry_;
        setMessageBoxPresenter(previousPresenter_);
        setMessageMode(previousMode_);
    }
    ScriptedScriptManager scripts;
    RecordingPresenter presenter;

private:
    ResourceRecordEntry savedEntry_;
    MessageBoxPresenter* previousPresenter_;
    int previousMode_;
};

}  // namespace

TEST_F(BenchmarkTest, RunsTheBenchmarkRecordAndSetsTheFlag) {
    // The flag is still set after runBenchmark() returns and the fixture does not reset it, so
    // this check needs a process in which no earlier run has set it.
    EXPECT_FALSE(isBenchmarkRunning());
    veltraApp.runBenchmark({"--quick", "2"});
    EXPECT_TRUE(isBenchmarkRunning());
    ASSERT_EQ(scripts.runs.size(), 1u);
    EXPECT_EQ(scripts.runs[0].source, kBenchmarkSource);
    EXPECT_EQ(scripts.runs[0].name, "veltrabenchmark.lua");
    EXPECT_EQ(scripts.runs[0].file, "");
    EXPECT_EQ(scripts.runs[0].arguments, (std::vector<std::string>{"--quick", "2"}));
    // The run has a listener: it echoes the figures on standard output.
    EXPECT_NE(scripts.runs[0].listener, nullptr);
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(veltraApp.returnValue, 0);
    EXPECT_FALSE(benchmarkUploadSupported());
    EXPECT_FALSE(uploadBenchmarkResult("<result/>"));
}

// The script manager reports failure with a Lua error text. That text is shown unchanged behind
// the title, and the application's return value becomes 100.
TEST_F(BenchmarkTest, FailingScriptIsShownAndSetsTheReturnValue) {
    scripts.succeeds = false;
    scripts.error = "bench.lua:3: attempt to call a nil value";
    veltraApp.runBenchmark({});
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].title, "Veltra Benchmark Error");
    EXPECT_EQ(presenter.shown[0].text, "Veltra Benchmark Error:\nbench.lua:3: attempt to call a nil value");
    EXPECT_EQ(presenter.shown[0].parent, nullptr);
    EXPECT_EQ(presenter.shown[0].kind, MESSAGE_BOX_WARNING);
    EXPECT_EQ(veltraApp.returnValue, 100);
}

TEST_F(BenchmarkTest, MissingBenchmarkRecordFailsWithoutRunning) {
    // An empty entry has no data and a size of zero. The fixture's destructor puts the saved
    // record back.
    resourceRecordTable[ResourceRecordIndex::kBenchmarkScript] = {};
    veltraApp.runBenchmark({});
    EXPECT_TRUE(scripts.runs.empty());
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text,
              "Veltra Benchmark Error:\nthe benchmark script is missing from the resource data file");
    EXPECT_EQ(veltraApp.returnValue, 100);
}

TEST_F(BenchmarkTest, BuildWithoutScriptingFailsTheBenchmark) {
    UnavailableScriptManager unavailable;
    veltraApp.scriptManager = &unavailable;
    veltraApp.runBenchmark({});
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text, "Veltra Benchmark Error:\nscripting is not available in this build");
    EXPECT_EQ(veltraApp.returnValue, 100);

    std::string error;
    // Starts at 0 so that the -1 expected below must have been written by the call. It marks an
    // error that belongs to no script line.
    int line = 0;
    EXPECT_FALSE(unavailable.runScriptFile("s.lua", {}, nullptr, error, line));
    EXPECT_EQ(error, "scripting is not available in this build");
    EXPECT_EQ(line, -1);
    EXPECT_TRUE(unavailable.scripts().empty());
}

TEST(ScriptEntry, CopyOfABuiltInEntryRefersToTheSameBytes) {
    // Static storage, because the entries keep a pointer to these bytes. The comparison of the
    // copy checks that same address, not merely equal text.
    static const unsigned char source[] = "-- name: Turntable animation\n";
    ScriptEntry builtIn;
    builtIn.name = "Turntable animation";
    builtIn.author = "Veltra";
    builtIn.scriptId = "turntable";
    builtIn.sourceData = source;
    builtIn.sourceSize = sizeof source - 1;
    builtIn.setShortcutFromHeader("ctrl+T");
    const ScriptEntry copy(builtIn);
    EXPECT_EQ(copy.sourceData, source);
    EXPECT_EQ(copy.sourceSize, builtIn.sourceSize);
    EXPECT_EQ(copy.name, "Turntable animation");
    EXPECT_EQ(copy.scriptId, "turntable");
    EXPECT_EQ(copy.shortcut, builtIn.shortcut);
    EXPECT_TRUE(copy.file.isEmpty());
}

// A shortcut is modifier names and one key joined by plus signs. Case and spaces around the parts
// do not matter, and a letter is stored in upper case: ctrl+r gives 'R' with kCtrl. An unknown
// modifier, a missing key or a key of two characters makes the whole shortcut invalid.
TEST(ScriptEntry, ShortcutHeaderNeedsAPlusSign) {
    struct ShortcutCase {
        const char* header;
        int keyCode;
        int modifiers;
    };
    const ShortcutCase cases[] = {
        {"R", 0, 0},
        {"ctrl R", 0, 0},
        {"", 0, 0},
        {"ctrl+r", 'R', ShortcutKeyPress::kCtrl},
        {"Shift + Alt + 5", '5', ShortcutKeyPress::kShift | ShortcutKeyPress::kAlt},
        {"cmd+shift+F", 'F', ShortcutKeyPress::kCommand | ShortcutKeyPress::kShift},
        {"hyper+r", 0, 0},
        {"ctrl+", 0, 0},
        {"ctrl+rr", 0, 0},
    };
    for (const ShortcutCase& c : cases) {
        SCOPED_TRACE(c.header);
        ScriptEntry entry;
        entry.setShortcutFromHeader(c.header);
        // A key code of 0 in the table stands for no shortcut, so one column gives both the
        // expected validity and the expected code.
        EXPECT_EQ(entry.shortcut.isValid(), c.keyCode != 0);
        EXPECT_EQ(entry.shortcut.keyCode, c.keyCode);
        EXPECT_EQ(entry.shortcut.modifiers, c.modifiers);
    }
}
