// The application's start-up and shut-down: the order in which the services appear and go, the service
// slots they fill, what each mode of running does, and the failures that end the start-up.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <OpenEXR/ImfThreading.h>
#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "app/ApplicationUndoHistory.h"
#include "app/CommandLineOptions.h"
#include "app/ResourceRecordTable.h"
#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "foundation/WorkerThreadPool.h"
#include "imaging/ImageSaving.h"
#include "importers/alembic/AlembicSceneArchive.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/Project.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "render/target/RenderTarget.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using startuptest::StartupTest;
using testsupport::LogCapture;

namespace {

using Names = std::vector<std::string>;

// The failed-project test compares against this list without its last element, so the pool has to
// stay last. The 3 in that entry is the thread count, which the first test also reads from the
// pool itself.
const Names kCreationOrder = {"ChangeManager",  "ApplicationSettings", "Statistics",          "PreviewSettings",
                              "Clipboard",      "ProjectManager",      "ScriptManager",       "RenderTarget",
                              "RenderDeviceManager", "RenderTargetManager", "MaterialPreviewManager",
                              "ShortcutRouter", "FileChooser",         "SpaceNavigator",      "Window",
                              "WorkerPool 3"};

TEST_F(StartupTest, ServicesAppearInOrderAndGoInOrder) {
    // The names Window and Clipboard are logged as creations with or without this flag, but the
    // deletions differ: the failed-project test leaves it off and expects neither "-Window" nor
    // "-Clipboard".
    factory.makeWindowAndClipboard = true;
    bool savingStopped = false, undoReleased = false;
    // The state at the moment rendering stops can't be read once shutdown() has returned, so it is
    // sampled here. The flags are assigned, not combined: with several stops they tell what the
    // last one saw. They start as false, so a callback that never runs fails the test too.
    factory.onStopRendering = [&] {
        savingStopped = !isImageSavingStarted();
        undoReleased = ApplicationUndoHistory::instance().holdingGraph() == nullptr &&
                       AppServices::undoHistory() == nullptr;
    };
    // An assertion rather than an expectation, because the checks below dereference the service
    // pointers of the running application.
    ASSERT_TRUE(start({}));
    EXPECT_EQ(factory.creations(), kCreationOrder);
    EXPECT_TRUE(veltraApp.started);

    // Running: the slots lead to the services, saving and undo recording are on, the project exists.
    EXPECT_EQ(AppServices::changeManager(), veltraApp.changeManager);
    EXPECT_EQ(AppServices::statistics(), veltraApp.statistics);
    EXPECT_EQ(AppServices::projectManager(), veltraApp.projectManager);
    EXPECT_EQ(AppServices::renderTargetManager(), veltraApp.renderTargetManager);
    EXPECT_EQ(AppServices::fileChooser(), veltraApp.fileChooser);
    EXPECT_EQ(AppServices::undoHistory(), &ApplicationUndoHistory::instance());
    EXPECT_EQ(renderDeviceManager(), veltraApp.renderDeviceManager);
    // The slot hands out a pointer to the general importer type; the cast succeeds only if the
    // Alembic importer was put there, so a null or different importer fails.
    EXPECT_NE(dynamic_cast<AlembicSceneArchiveImporter*>(SceneArchiveImport::importer()), nullptr);
    EXPECT_NE(AppServices::localPreferences(), nullptr);
    EXPECT_EQ(veltraApp.renderTarget->materialPreviewManager(), veltraApp.materialPreviewManager);
    EXPECT_EQ(veltraApp.workerPool->threadCount(), 3u);
    EXPECT_TRUE(isImageSavingStarted());
    EXPECT_EQ(Imf::globalThreadCount(), factory.processors);  // one EXR thread per processor
    EXPECT_NE(ApplicationUndoHistory::instance().holdingGraph(), nullptr);
    ASSERT_NE(veltraApp.projectManager, nullptr);
    EXPECT_NE(veltraApp.projectManager->currentProject(), nullptr);
    // One filled entry is enough. It gives the loop after shutdown its meaning, since finding
    // empty entries there would show nothing if none had been filled before.
    EXPECT_TRUE(std::any_of(resourceRecordTable.begin(), resourceRecordTable.end(),
                            [](const ResourceRecordEntry& entry) { return entry.data != nullptr; }));

    // Drops the creation entries, so that the comparison below sees just what shutdown() adds.
    factory.events.clear();
    veltraApp.shutdown();
    // A minus marks a deletion. The order isn't the creation order reversed: Statistics is made
    // before PreviewSettings and also goes before it, and the pool, made last, goes after the
    // render target. SpaceNavigator is created but has no deletion entry. ChangeManager is made
    // first and goes last.
    EXPECT_EQ(factory.events,
              // The project manager stops rendering once more as it releases its project.
              (Names{"stopRendering", "-Window", "-FileChooser", "-ProjectManager", "stopRendering", "-ShortcutRouter",
                     "-MaterialPreviewManager", "-RenderTargetManager", "-RenderDeviceManager", "-RenderTarget",
                     "-WorkerPool", "-ScriptManager", "-Statistics", "-PreviewSettings", "-ApplicationSettings",
                     "-Clipboard", "-ChangeManager"}));
    EXPECT_TRUE(savingStopped);
    EXPECT_TRUE(undoReleased);
    EXPECT_FALSE(veltraApp.started);
    EXPECT_EQ(veltraApp.changeManager, nullptr);
    EXPECT_EQ(veltraApp.options, nullptr);
    EXPECT_EQ(AppServices::changeManager(), nullptr);
    EXPECT_EQ(AppServices::projectManager(), nullptr);
    EXPECT_EQ(AppServices::fileChooser(), nullptr);
    EXPECT_EQ(renderDeviceManager(), nullptr);
    EXPECT_EQ(SceneArchiveImport::importer(), nullptr);
    // The resource data is gone, and no entry still points into it.
    for (const ResourceRecordEntry& entry : resourceRecordTable) {
        EXPECT_EQ(entry.data, nullptr);
        // A released entry is marked with -1 and not 0, so it can be told from data of length
        // zero.
        EXPECT_EQ(entry.size, -1);
    }

    // Shutting down twice is allowed: with the services gone, the second call must neither stop
    // rendering nor delete anything again.
    factory.events.clear();
    veltraApp.shutdown();
    EXPECT_TRUE(factory.events.empty());
}

TEST_F(StartupTest, TheAfterResourcesStepRunsOnceBeforeAnyService) {
    ASSERT_TRUE(start({}));
    EXPECT_EQ(factory.afterResourcesCalls, 1);
    // The number of events logged at the moment the step ran. Zero means that no service had been
    // made by then.
    EXPECT_EQ(factory.eventsBeforeAfterResources, 0u);
    veltraApp.shutdown();
    EXPECT_EQ(factory.afterResourcesCalls, 1);
}

TEST_F(StartupTest, HalfTheProcessorsWorkForThePoolAtLeastOne) {
    // Half of one processor is 0 in integer arithmetic, which would leave the pool without a
    // thread, so this is the input that needs the lower limit.
    factory.processors = 1;
    ASSERT_TRUE(start({}));
    EXPECT_EQ(veltraApp.workerPool->threadCount(), 1u);
}

struct RunMode {
    const char* name;
    std::vector<std::string> parameters;
    bool windowAsked;
    // Expected both as the result of start() and as the started flag after it. False is no failure
    // in itself: the benchmark rows end with return value 0.
    bool stays;
    // 7 is the result the test gives to scripts. The benchmark rows expect 0 although the same 7
    // is set for them, so a benchmark's script result isn't passed on.
    int returnValue;
    // Means that s.lua runs. It is false in the benchmark rows even though they record a script
    // run as well.
    bool scriptRuns;
};

// The test body relies on two conventions here: --benchmark is recognised only as the first
// parameter, and a row with more than four parameters is expected to pass x and y to the script.
// ScriptNoGui, with seven, is the only such row.
const RunMode kRunModes[] = {
    {"Interactive", {}, true, true, 0, false},
    {"Quiet", {"-q"}, true, true, 0, false},
    {"Benchmark", {"--benchmark"}, false, false, 0, false},
    {"ScriptNoGui", {"--script", "s.lua", "--no-gui", "-a", "x", "-a", "y"}, false, false, 7, true},
    {"ScriptStaysOpen", {"--script", "s.lua"}, true, true, 7, true},
    {"ScriptStopAfter", {"--script", "s.lua", "--stop-after-script"}, true, false, 7, true},
    {"BenchmarkWithScript", {"--benchmark", "--script", "s.lua"}, false, false, 0, false},
};

class RunModes : public StartupTest, public testing::WithParamInterface<RunMode> {};

TEST_P(RunModes, WindowScriptAndEnd) {
    const RunMode& mode = GetParam();
    // Differs from the 0 of a normal end and the 100 of a failure, so a 7 in the return value must
    // come from the script.
    factory.scriptResult = 7;
    EXPECT_EQ(start(mode.parameters), mode.stays);
    EXPECT_EQ(veltraApp.returnValue, mode.returnValue);
    EXPECT_EQ(veltraApp.started, mode.stays);
    const Names made = factory.creations();
    // A quiet run logs "Window quiet" instead of "Window". Comparing the beginning of the name
    // finds both.
    const bool windowAsked = std::find_if(made.begin(), made.end(), [](const std::string& name) {
                                 return name.rfind("Window", 0) == 0;
                             }) != made.end();
    EXPECT_EQ(windowAsked, mode.windowAsked);
    // Only runs with a main window load plug-ins.
    EXPECT_EQ(factory.moduleFolders.size(), mode.windowAsked ? 1u : 0u);
    // For the rows that don't stay, this calls shutdown() on an application that isn't started,
    // which has to be harmless. The script runs are counted afterwards, so a run added by the
    // shutdown would show.
    veltraApp.shutdown();
    // The benchmark is a script run too, of the built-in benchmark source.
    const bool benchmark = !mode.parameters.empty() && mode.parameters.front() == "--benchmark";
    // The condition groups as (scriptRuns || benchmark) ? 1 : 0. BenchmarkWithScript therefore
    // expects one run and not two: the benchmark takes the place of s.lua. The assertion guards
    // the element access below.
    ASSERT_EQ(factory.scriptRuns.size(), mode.scriptRuns || benchmark ? 1u : 0u);
    if (mode.scriptRuns) {
        EXPECT_EQ(factory.scriptRuns[0].file, "s.lua");
    }
    if (mode.parameters.size() > 4) {
        EXPECT_EQ(factory.scriptRuns[0].arguments, (Names{"x", "y"}));
    }
}

// GoogleTest builds the test names from these strings and needs them unique and made of letters,
// digits or underscores; a new row has to keep to that.
INSTANTIATE_TEST_SUITE_P(Modes, RunModes, testing::ValuesIn(kRunModes),
                         [](const testing::TestParamInfo<RunMode>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, QuietWindowIsAskedForQuiet) {
    ASSERT_TRUE(start({"--quiet"}));
    const Names made = factory.creations();
    // The whole entry is compared, so a plain "Window" would fail. The table above covers the
    // short option -q, this test the long one.
    EXPECT_NE(std::find(made.begin(), made.end(), "Window quiet"), made.end());
}

TEST_F(StartupTest, AFailedScriptShowsItsErrorAndLineAndEndsWith100) {
    factory.scriptSucceeds = false;
    EXPECT_FALSE(start({"--script", "s.lua", "--no-gui"}));
    // A failed script ends with the same 100 as a failed start, whatever result the script would
    // have given.
    EXPECT_EQ(veltraApp.returnValue, 100);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].title, "Script Error");
    EXPECT_NE(presenter.shown[0].text.find("attempt to call a nil value (line: 12)"), std::string::npos)
        << presenter.shown[0].text;
}

TEST_F(StartupTest, MissingResourceDataDeletesWhatExistsAndNothingElse) {
    // With the data file gone the start has to fail before the first service, which is why both
    // the event list and the step counter must still be empty.
    std::filesystem::remove(folder / "veltra.dat");
    EXPECT_FALSE(start({}));
    EXPECT_EQ(veltraApp.returnValue, 100);
    EXPECT_FALSE(veltraApp.started);
    EXPECT_TRUE(factory.events.empty());
    EXPECT_EQ(factory.afterResourcesCalls, 0);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].title, "Binary Data Failure");
    // rfind with position 0 can match only at the very start, which makes this a prefix test. The
    // reason after the line break is left open.
    EXPECT_EQ(presenter.shown[0].text.rfind("Failed to load binary data:\n", 0), 0u);
    EXPECT_EQ(veltraApp.options, nullptr);
}

TEST_F(StartupTest, AProjectThatCannotBeOpenedEndsWith100AndDeletesEveryServiceOnce) {
    // The file is never created in the test folder, so the options are read without trouble and
    // the failure comes only when the project is opened.
    EXPECT_FALSE(start({(folder / "missing.vls").string()}));
    EXPECT_EQ(veltraApp.returnValue, 100);
    EXPECT_FALSE(veltraApp.started);
    // Everything up to the window was made (the pool comes after the project); what exists went once.
    EXPECT_EQ(factory.creations(), Names(kCreationOrder.begin(), kCreationOrder.end() - 1));
    // Comparing the full list also proves that nothing is deleted twice. The order is that of a
    // normal shutdown, without the pool that was never made.
    EXPECT_EQ(factory.deletions(),
              (Names{"FileChooser", "ProjectManager", "ShortcutRouter", "MaterialPreviewManager",
                     "RenderTargetManager", "RenderDeviceManager", "RenderTarget", "ScriptManager", "Statistics",
                     "PreviewSettings", "ApplicationSettings", "ChangeManager"}));
    EXPECT_EQ(veltraApp.projectManager, nullptr);
    EXPECT_EQ(veltraApp.renderTarget, nullptr);
}

TEST_F(StartupTest, UsageEndsWithZeroAndArgumentErrorsWith100) {
    EXPECT_FALSE(start({"--help"}));
    EXPECT_EQ(veltraApp.returnValue, 0);
    EXPECT_TRUE(factory.events.empty());
    EXPECT_TRUE(presenter.shown.empty());  // the usage goes to standard output

    // A second start in the same test: the one that ended with the usage must not count as a
    // running application, or this would be refused before its arguments are looked at. "wide"
    // can't be read as a number.
    EXPECT_FALSE(start({"--film-width", "wide"}));
    EXPECT_EQ(veltraApp.returnValue, 100);
    EXPECT_TRUE(factory.events.empty());
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].title, "Argument Error");
    EXPECT_NE(presenter.shown[0].text.find("Couldn't read argument value"), std::string::npos);
}

TEST_F(StartupTest, VerboseSendsTheLogToStandardErrorAndStillReachesTheParser) {
    // Set to another value first, so that the 2 expected below can only come from -v.
    logToStdout = 0;
    ASSERT_TRUE(start({"-q", "-v"}));
    EXPECT_EQ(logToStdout, 2);
    EXPECT_TRUE(veltraApp.options->verbose.getValue());
}

TEST_F(StartupTest, ASecondStartupIsRefused) {
    ASSERT_TRUE(start({}));
    // From here on, an event would mean that the refused start had touched the services of the
    // running application.
    factory.events.clear();
    LogCapture log;
    EXPECT_FALSE(start({}));
    EXPECT_EQ(error, "Tried to start Veltra application multiple times.");
    EXPECT_TRUE(log.contains("Tried to start Veltra application multiple times."));
    EXPECT_TRUE(veltraApp.started);
    EXPECT_TRUE(factory.events.empty());
}

TEST_F(StartupTest, ASecondApplicationObjectStopsTheStartupWithoutShutdown) {
    LogCapture log;
    bool refused = false;
    {
        // The second object has to be alive during start() and is gone at the closing brace,
        // before the results are checked.
        VeltraApp second;
        refused = !start({});
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(error, "Veltra was instantiated multiple times.");
    EXPECT_FALSE(veltraApp.started);
    EXPECT_TRUE(factory.events.empty());
    // Unlike a missing data file or project, this refusal leaves the return value at 0, so a
    // caller has to look at the result of start() and the error text.
    EXPECT_EQ(veltraApp.returnValue, 0);
}

// The recent-project list as the stored preferences would hand it over.
class RecentProjectsTest : public StartupTest {
protected:
    // Reads from the running application, so start() must have succeeded. An absent array gives an
    // empty list; the strings are copied and don't depend on the array afterwards.
    std::vector<std::string> list() const {
        std::vector<std::string> result;
        const auto array = veltraApp.localPreferences()->attributes().attribute(A_RECENT_PROJECT_FILES).getStringArray();
        if (array)
            for (const char* text : *array) result.emplace_back(text);
        return result;
    }
    std::string existing(const std::string& name) {
        std::ofstream(folder / name) << "x";
        return (folder / name).string();
    }
    // Only sets the callback that fills the graph, so it has to be called before start(). The
    // entries are captured by value because the callback runs after the argument may be gone; the
    // character pointers made in it refer to that captured copy.
    void storeList(const std::vector<std::string>& entries) {
        factory.prepareSettings = [entries](ApplicationSettingsGraph& graph) {
            std::vector<const char*> texts;
            for (const std::string& text : entries) texts.push_back(text.c_str());
            graph.localPreferencesNode()->attributes().attribute(A_RECENT_PROJECT_FILES).setStringArray(
                RefPtr<ConstRefArray<char const*>>(new ConstRefArray<char const*>(texts.data(), texts.size())));
        };
    }
};

TEST_F(RecentProjectsTest, MissingAndRelativeEntriesAreDroppedTheOthersKeepTheirOrder) {
    const std::string a = existing("a.vls"), b = existing("b.vls"), c = existing("c.vls");
    std::filesystem::create_directories(folder / "folder.vls");
    // Of six entries three stay. The others are a file that doesn't exist, a relative path, and a
    // folder that exists and has the right extension but is no file. The kept ones are out of
    // alphabetical order, so a sorted result would fail.
    storeList({c, (folder / "gone.vls").string(), a, "relative/b.vls", (folder / "folder.vls").string(), b});
    ASSERT_TRUE(start({}));
    EXPECT_EQ(list(), (std::vector<std::string>{c, a, b}));
}

TEST_F(RecentProjectsTest, AListWithoutMissingFilesIsNotRewritten) {
    storeList({existing("a.vls"), existing("b.vls")});
    const void* stored = nullptr;
    // Copied before the member is replaced; calling the member from inside the new callback would
    // make it call itself without end.
    auto prepare = factory.prepareSettings;
    factory.prepareSettings = [&](ApplicationSettingsGraph& graph) {
        prepare(graph);
        stored = graph.localPreferencesNode()->attributes().attribute(A_RECENT_PROJECT_FILES).getStringArray().get();
    };
    ASSERT_TRUE(start({}));
    // Compares addresses, not contents: a rewritten list with equal texts would be a different
    // array and would fail.
    EXPECT_EQ(veltraApp.localPreferences()->attributes().attribute(A_RECENT_PROJECT_FILES).getStringArray().get(),
              stored);
    EXPECT_EQ(list().size(), 2u);
}

TEST_F(StartupTest, TheApplicationObservesItsLocalPreferences) {
    ASSERT_TRUE(start({}));
    // The full mask is compared, so observing further events would fail as well.
    EXPECT_EQ(veltraApp.changeManager->observedEventMask(veltraApp.localPreferences(), &veltraApp),
              uint32_t(ITEM_VALUE_CHANGED));
}

}  // namespace
