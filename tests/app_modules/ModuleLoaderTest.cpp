// The plug-in module loader on real shared libraries in a private folder: the load order, the libraries that
// fail to open or lack an entry point, refused registrations, plug-in commands, unloading, and the folders
// and files refused for safety.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "ModuleHooks.h"
#include "app/CCommandInfo.h"
#include "app/CWorkPaneModuleInfo.h"
#include "app/ModuleLoader.h"
#include "app/ModuleRegistry.h"
#include "app/ShortcutRouter.h"
#include "app/VeltraApp.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "veltra/ApiChangeManager.h"

using namespace Veltra;
using testsupport::LogCapture;
using testsupport::ModuleFolder;

namespace {

// Loads real shared libraries built for the tests from a private folder and checks the log, the
// module registry and the events that the libraries write as they start, run and stop.
// ModuleLoader visits the folder, opens each accepted library and starts it; while it starts, the
// library registers its commands and panes, which the tests then look up by these ids. Unloading
// goes the other way: unregister, stop, close. The registry is one instance shared by the whole
// process, so a loader has to be gone before the next one registers the same ids.
constexpr int32_t kFullCommandId = 10000100;
constexpr int32_t kFullPaneId = 10000101;
constexpr int32_t kDuplicateId = 10000200;
constexpr int32_t kThrowingCommandId = 10000500;
constexpr int32_t kThrowingPaneId = 10000501;

// Whether the library is mapped in the process.
bool isMapped(const std::string& path) {
    // With RTLD_NOLOAD dlopen only finds a library that is already mapped. A hit still adds a
    // reference, and without the dlclose below this check would itself keep the library open and
    // spoil later ones.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    ::dlclose(handle);
    return true;
}

int countOf(const std::vector<std::string>& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

class ModuleLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        juce::MessageManager::getInstance();
        savedFlag_ = logModuleLoader;
        // A global flag, so the earlier value is kept and restored in TearDown.
        logModuleLoader = 1;
    }
    // Environment variables last as long as the process; left set, they would make the libraries
    // of the next test throw or return false.
    void TearDown() override {
        logModuleLoader = savedFlag_;
        ::unsetenv("VELTRA_TEST_RUN_RESULT");
        ::unsetenv("VELTRA_TEST_THROW");
    }

    // The four libraries of the acceptance folder; returns their paths (full, nostop, x, duplicate).
    struct Paths {
        std::string full, noStop, text, duplicate;
    };
    Paths fillFolder(const ModuleFolder& folder) {
        // Added in another order than the one expected on loading: full comes first here, while
        // duplicate.so is first by path.
        return {folder.add(VELTRA_TEST_FULL_MODULE, "sub/full.so"), folder.add(VELTRA_TEST_NOSTOP_MODULE, "nostop.so"),
                folder.addText("x.so", "not a library\n"), folder.add(VELTRA_TEST_DUPLICATE_MODULE, "duplicate.so")};
    }

    int savedFlag_ = 0;
};

}  // namespace

TEST_F(ModuleLoaderTest, LoadsEveryLibraryOfTheFolderAndSkipsTheBadOnes) {
    ModuleFolder folder;
    const Paths paths = fillFolder(folder);
    ModuleLoader loader(FileName(folder.path()));
    LogCapture log;
    loader.loadModules();

    // The checks follow the four files: two load, one opens but lacks an entry point, and one is
    // no library at all. Neither failure may stop the files that come after it.
    EXPECT_TRUE(log.contains("loading modules from '" + folder.path() + "'"));
    EXPECT_TRUE(log.contains("loaded module '" + paths.full + "'"));
    EXPECT_TRUE(log.contains("loaded module '" + paths.duplicate + "'"));
    // Without a stop function: opened, never started, closed again.
    EXPECT_TRUE(log.contains("failed to find module stop function '_VeltraModuleStop' in '" + paths.noStop + "': '"));
    EXPECT_TRUE(log.contains("failed to start module '" + paths.noStop));
    EXPECT_FALSE(isMapped(paths.noStop));
    // A text file named like a library.
    EXPECT_TRUE(log.contains("failed to open '" + paths.text + "': '"));
    EXPECT_TRUE(log.contains("failed to load module '" + paths.text));

    // Path order: duplicate.so, nostop.so, sub/full.so, x.so.
    EXPECT_EQ(folder.events(), (std::vector<std::string>{"start duplicate", "start full"}));
    // Only libraries that were started are kept, in load order; the two that failed do not appear.
    ASSERT_EQ(loader.loadedLibraries().size(), 2u);
    EXPECT_EQ(loader.loadedLibraries()[0]->libraryFile().getFullString(), paths.duplicate);
    EXPECT_EQ(loader.loadedLibraries()[1]->libraryFile().getFullString(), paths.full);
    EXPECT_TRUE(isMapped(paths.full));

    // The refused registrations are logged; the good ones stay.
    EXPECT_TRUE(log.contains("invalid module id '114': ids should be equal or larger than '10000000'"));
    EXPECT_TRUE(log.contains("module id '10000200' is in use by module 'First'"));
    ModuleRegistry& registry = ModuleRegistry::instance();
    ASSERT_NE(registry.findModuleInfo(kDuplicateId), nullptr);
    // Two modules asked for the same id. The first keeps it and the second is turned away, so the
    // library stays loaded with the one that was accepted.
    EXPECT_EQ(registry.findModuleInfo(kDuplicateId)->name, "First");
    EXPECT_TRUE(registry.isRegistered(kFullCommandId));
    EXPECT_TRUE(registry.isRegistered(kFullPaneId));
    EXPECT_FALSE(registry.isRegistered(10000150));
}

TEST_F(ModuleLoaderTest, PluginDescriptorsCarryWhatThePluginRegistered) {
    ModuleFolder folder;
    const std::string full = folder.add(VELTRA_TEST_FULL_MODULE, "full.so");
    ModuleLoader loader(FileName(folder.path()));
    loader.loadModules();

    // The cast gives null when the registry holds another kind of module under this id, so it
    // checks the type as well as the registration.
    const auto* command = dynamic_cast<const CCommandInfo*>(ModuleRegistry::instance().findModuleInfo(kFullCommandId));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->name, "Full command");
    EXPECT_EQ(command->menuLabel, "Full command");
    EXPECT_EQ(command->description, "Runs the full module's command");
    EXPECT_EQ(command->category, "Tests");
    // The path starts with an empty element, then the category, then the command's label.
    EXPECT_EQ(command->categoryPath, (std::vector<std::string>{"", "Tests", "Full command"}));
    EXPECT_EQ(command->normalIconId, 26);
    EXPECT_EQ(command->toggledIconId, 26);
    // The plug-in's command + up (the interface's key codes) is ctrl + up here.
    ASSERT_TRUE(command->hasDefaultKey());
    EXPECT_EQ(KeyPress(command->keyCode, command->modifiers).textDescription(), "ctrl + cursor up");
    EXPECT_EQ(command->iconImage, nullptr);
    // The descriptor remembers which library it came from.
    EXPECT_EQ(command->libraryFile.getFullString(), full);

    const auto* pane = dynamic_cast<const CWorkPaneModuleInfo*>(ModuleRegistry::instance().findModuleInfo(kFullPaneId));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->type, ModuleType::WorkPane);
    EXPECT_EQ(pane->instanceLimit, 1);
    EXPECT_EQ(pane->version, 3040000u);
    EXPECT_FALSE(pane->registered);
    // The pane names its toolbar commands by id, here the command of the same library.
    EXPECT_EQ(pane->toolbarCommandIds, (std::vector<int32_t>{kFullCommandId}));
    EXPECT_NE(pane->initFunction, nullptr);
    EXPECT_NE(pane->cleanupFunction, nullptr);
    // Without the window's pane factory a plug-in pane makes no module.
    EXPECT_EQ(ModuleRegistry::instance().createModule(kFullPaneId), nullptr);
}

TEST_F(ModuleLoaderTest, PluginCommandRunsTheRunFunctionAndGivesItsResult) {
    ModuleFolder folder;
    folder.add(VELTRA_TEST_FULL_MODULE, "full.so");
    ModuleLoader loader(FileName(folder.path()));
    loader.loadModules();

    EXPECT_TRUE(veltraApp.executeCommand(kFullCommandId));
    ::setenv("VELTRA_TEST_RUN_RESULT", "false", 1);
    EXPECT_FALSE(veltraApp.executeCommand(kFullCommandId));
    EXPECT_EQ(countOf(folder.events(), "run"), 2);
    // The object made for a run is released afterwards; a count left above zero would show that
    // one is still held.
    EXPECT_EQ(ModuleRegistry::instance().instanceCount(kFullCommandId), 0);
}

// Handles every command by running it.
struct RunningHandler : ShortcutHandler {
    bool canHandleCommand(int32_t) override { return true; }
    void handleCommand(int32_t commandId) override { veltraApp.executeCommand(commandId); }
};

// Follows a shortcut the whole way: the plug-in's default key goes from its descriptor into the
// router, the router finds the command id, and the handler runs it.
TEST_F(ModuleLoaderTest, APluginsDefaultShortcutRunsItsCommand) {
    ModuleFolder folder;
    folder.add(VELTRA_TEST_FULL_MODULE, "full.so");
    ModuleLoader loader(FileName(folder.path()));
    loader.loadModules();
    const VeltraCommandInfo* command = ModuleRegistry::instance().findCommandInfo(kFullCommandId);
    ASSERT_NE(command, nullptr);
    ShortcutRouter router;
    router.buildMappings({{kFullCommandId, command->defaultKeyPress()}});
    RunningHandler handler;
    // The modifiers have to match too: up alone does nothing, and the single run event below
    // belongs to ctrl + up.
    EXPECT_FALSE(router.route(KeyPress(KeyPress::kUp), {&handler}));
    EXPECT_TRUE(router.route(KeyPress(KeyPress::kUp, KeyPress::kCtrl), {&handler}));
    EXPECT_EQ(countOf(folder.events(), "run"), 1);
}

// Lets one library throw in three places: while it starts, when its command runs and in its time
// observer. Each time the exception has to be caught at the border and logged once, all modules of
// that library disabled, and the other library left working.
TEST_F(ModuleLoaderTest, APluginThatThrowsIsDisabledAndTheProgramGoesOn) {
    struct Case {
        const char* place;  // where the throwing module throws
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get the change manager as
        // an argument. In the start case it does nothing, as loading has already thrown.
        void (*trigger)(ChangeManager& changes);
    };
    const Case cases[] = {
        {"start", "thrown from start", [](ChangeManager&) {}},
        {"command", "thrown from the command", [](ChangeManager&) { veltraApp.executeCommand(kThrowingCommandId); }},
        {"observer", "thrown from the time observer",
         [](ChangeManager& changes) { changes.notifyTimeChanged({TimeChangeEvent::FRAME_RATE_CHANGED, nullptr}); }},
    };
    for (const Case& test : cases) {
        ModuleFolder folder;
        // Loaded before the other module, which still loads.
        folder.add(VELTRA_TEST_THROWING_MODULE, "a_throwing.so");
        folder.add(VELTRA_TEST_FULL_MODULE, "full.so");
        ::setenv("VELTRA_TEST_THROW", test.place, 1);
        ChangeManager changes;
        // In place before the modules load, so that the time event sent later reaches the
        // observer.
        ChangeManager* previous = AppServices::setChangeManager(&changes);
        {
            ModuleLoader loader(FileName(folder.path()));
            LogCapture log;
            loader.loadModules();
            test.trigger(changes);
            const std::string line = std::string("Module 'a_throwing.so': ") + test.what;
            EXPECT_TRUE(log.contains(line)) << test.place;
            ModuleRegistry& registry = ModuleRegistry::instance();
            // Disabling does not happen within the failing call but through the message loop, so
            // the test runs the loop until the flag is set or the time is up. The descriptor can
            // still be found, even when the throw came from the start function.
            ASSERT_TRUE(testsupport::runMessageLoopUntil(
                [&] { return registry.findModuleInfo(kThrowingCommandId)->disabled; }, 2000))
                << test.place;
            // The pane never threw; it is disabled because it comes from the same library.
            EXPECT_TRUE(registry.findModuleInfo(kThrowingPaneId)->disabled) << test.place;
            // Its code is not called again: no run, no time observer, no pane.
            const std::vector<std::string> before = folder.events();
            EXPECT_FALSE(veltraApp.executeCommand(kThrowingCommandId)) << test.place;
            EXPECT_TRUE(log.contains("Module 'Throwing command' is disabled")) << test.place;
            changes.notifyTimeChanged({TimeChangeEvent::FRAME_RATE_CHANGED, nullptr});
            // The event list is the same before and after, so neither the command nor the observer
            // entered the library's code again.
            EXPECT_EQ(folder.events(), before) << test.place;
            EXPECT_EQ(registry.createModule(kThrowingPaneId), nullptr) << test.place;
            // The other module loaded and runs.
            EXPECT_EQ(countOf(before, "start full"), 1) << test.place;
            EXPECT_TRUE(veltraApp.executeCommand(kFullCommandId)) << test.place;
            const std::vector<std::string> lines = log.lines();
            // Later attempts are turned away before they reach the plug-in, so the message about
            // the exception is not repeated.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << test.place;
        }
        // Unloading calls no more of its code: its stop function does not run.
        EXPECT_EQ(countOf(folder.events(), "stop throwing"), 0) << test.place;
        // The loader was destroyed at the end of the block; it stops the working library once and
        // passes over the one that threw.
        EXPECT_EQ(countOf(folder.events(), "stop full"), 1) << test.place;
        // Ends the observing while this case's change manager is still in the slot, before the
        // local object goes away.
        ApiChangeManager::stopObservingTime();
        AppServices::setChangeManager(previous);
    }
}

TEST_F(ModuleLoaderTest, RegistrationAfterLoadingIsRefused) {
    ModuleFolder folder;
    folder.add(VELTRA_TEST_FULL_MODULE, "full.so");
    ModuleLoader loader(FileName(folder.path()));
    loader.loadModules();
    LogCapture log;
    // The id is in the allowed range and free, so the refusal can only come from the time of the
    // call, after loading has ended.
    EXPECT_FALSE(registerModule(ApiCommandModuleInfo(10000300, "Late", "Too late", "tests", 1, [] { return true; },
                                                     nullptr, "Tests", -1, 0)));
    EXPECT_TRUE(log.contains("registration of modules is only valid during startup"));
    EXPECT_FALSE(ModuleRegistry::instance().isRegistered(10000300));
}

// Unloads once by hand and a second time through the destructor.
TEST_F(ModuleLoaderTest, UnloadingUnregistersFirstAndStopsEachLibraryOnce) {
    ModuleFolder folder;
    const Paths paths = fillFolder(folder);
    {
        ModuleLoader loader(FileName(folder.path()));
        loader.loadModules();
        LogCapture log;
        loader.unloadModules();
        EXPECT_TRUE(log.contains("unloading modules from '" + folder.path() + "'"));
        // Checked while the loader still exists, so it is unloadModules and not the destructor
        // that removed the ids.
        for (int32_t id : {kFullCommandId, kFullPaneId, kDuplicateId}) {
            EXPECT_FALSE(ModuleRegistry::instance().isRegistered(id)) << id;
            EXPECT_EQ(ModuleRegistry::instance().createModule(id), nullptr) << id;
        }
        EXPECT_TRUE(loader.loadedLibraries().empty());
        EXPECT_FALSE(isMapped(paths.full));
        EXPECT_FALSE(isMapped(paths.duplicate));
    }
    // The loader's destruction unloads again: no library is stopped twice.
    const std::vector<std::string> events = folder.events();
    EXPECT_EQ(countOf(events, "stop full"), 1);
    // The library would write this event if its ids were still registered when its stop function
    // runs. Its absence proves the order: unregister first, then stop, so the registry offers no
    // module of a stopped library.
    EXPECT_EQ(countOf(events, "stop full while registered"), 0);
    EXPECT_EQ(countOf(events, "stop duplicate"), 1);
}

// Closing a library while one of its objects lives would leave that object with code that is no
// longer mapped. The loader therefore leaves such a library open and does not stop it, but still
// removes its ids so that no new objects can be made.
TEST_F(ModuleLoaderTest, ALibraryWhoseModuleStillLivesStaysOpen) {
    ModuleFolder folder;
    const std::string full = folder.add(VELTRA_TEST_FULL_MODULE, "full.so");
    RefPtr<VeltraModule> live;
    {
        ModuleLoader loader(FileName(folder.path()));
        loader.loadModules();
        live = ModuleRegistry::instance().createModule(kFullCommandId);
        ASSERT_TRUE(live);
        LogCapture log;
        loader.unloadModules();
        EXPECT_TRUE(log.contains("module 'Full command' is still in use: its library stays open"));
        EXPECT_FALSE(ModuleRegistry::instance().isRegistered(kFullCommandId));
    }
    // The loader is gone by now, and the library is still mapped.
    EXPECT_TRUE(isMapped(full));
    // The live command can still run its code.
    CommandParameters parameters;
    EXPECT_TRUE(dynamic_cast<VeltraCommand&>(*live).execute(parameters));
    // Released while its code is still there. Letting go of the last object does not run the stop
    // function afterwards.
    live = nullptr;
    EXPECT_EQ(countOf(folder.events(), "stop full"), 0);
}

TEST_F(ModuleLoaderTest, DestroyingTheLoaderUnloads) {
    ModuleFolder folder;
    const std::string full = folder.add(VELTRA_TEST_FULL_MODULE, "full.so");
    {
        ModuleLoader loader(FileName(folder.path()));
        loader.loadModules();
    }
    EXPECT_FALSE(ModuleRegistry::instance().isRegistered(kFullCommandId));
    EXPECT_FALSE(isMapped(full));
    EXPECT_EQ(countOf(folder.events(), "stop full"), 1);
}

// Each case prepares one folder or file that must be refused and expects a log line with its path
// and the reason. Where only a part is refused, full.so lies beside it and has to load all the
// same.
TEST_F(ModuleLoaderTest, FoldersAndFilesOthersMayChangeAreRefused) {
    struct Case {
        const char* what;
        void (*prepare)(const ModuleFolder& folder);
        const char* refusedRelative;  // empty: the folder itself
        // Chooses between the two wordings of the log line, for a folder or for a single module.
        bool folderRefused;
        const char* reason;
    };
    const Case cases[] = {
        {"world-writable folder",
         [](const ModuleFolder& folder) { ::chmod(folder.path().c_str(), 0777); }, "", true,
         "it is writable by group or others"},
        {"group-writable subfolder",
         [](const ModuleFolder& folder) {
             // Mode 0775 gives write access to the group but not to others, so the group bit alone
             // is enough for a refusal.
             folder.add(VELTRA_TEST_DUPLICATE_MODULE, "open/duplicate.so");
             ::chmod((folder.path() + "/open").c_str(), 0775);
         },
         "/open", true, "it is writable by group or others"},
        {"linked library",
         [](const ModuleFolder& folder) {
             // The library lies next to the module folder and not in it, so the link is the only
             // way to reach it. Had the loader followed the link, the start event of the duplicate
             // module would appear.
             const std::string target = folder.add(VELTRA_TEST_DUPLICATE_MODULE, "../outside/duplicate.so");
             std::filesystem::create_symlink(target, folder.path() + "/linked.so");
         },
         "/linked.so", false, "symbolic links are not followed"},
        {"linked subfolder",
         [](const ModuleFolder& folder) {
             // Same arrangement one level up: here the link is a folder, and the refusal names the
             // link and not the library behind it.
             folder.add(VELTRA_TEST_DUPLICATE_MODULE, "../outside/duplicate.so");
             std::filesystem::create_directory_symlink(folder.path() + "/../outside", folder.path() + "/linked");
         },
         "/linked", true, "symbolic links are not followed"},
        {"world-writable library",
         [](const ModuleFolder& folder) {
             ::chmod(folder.add(VELTRA_TEST_DUPLICATE_MODULE, "open.so").c_str(), 0777);
         },
         "/open.so", false, "it is writable by group or others"},
    };
    for (const Case& test : cases) {
        ModuleFolder folder;
        test.prepare(folder);
        // When the folder itself is refused nothing in it loads, so no second library is added and
        // the expected count is 0 instead of 1.
        const bool wholeFolder = std::string(test.refusedRelative).empty();
        if (!wholeFolder) folder.add(VELTRA_TEST_FULL_MODULE, "full.so");
        ModuleLoader loader(FileName(folder.path()));
        LogCapture log;
        loader.loadModules();
        const std::string refused = folder.path() + test.refusedRelative;
        EXPECT_TRUE(log.contains(std::string(test.folderRefused ? "refused module folder '" : "refused module '") +
                                 refused + "': " + test.reason))
            << test.what;
        EXPECT_EQ(countOf(folder.events(), "start duplicate"), 0) << test.what;
        // A refused library is not even opened for its registrations: its id stays free and its
        // start function does not run.
        EXPECT_FALSE(ModuleRegistry::instance().isRegistered(kDuplicateId)) << test.what;
        // The rest of the folder still loads.
        EXPECT_EQ(loader.loadedLibraries().size(), wholeFolder ? 0u : 1u) << test.what;
    }
}

TEST_F(ModuleLoaderTest, RelativeOrMissingFolderLoadsNothing) {
    {
        // A relative path cannot be turned into a folder on disk; the loader logs that and ends up
        // with no libraries, without failing.
        ModuleLoader loader(FileName("relative/modules"));
        LogCapture log;
        loader.loadModules();
        EXPECT_TRUE(log.contains("FileName::toJuceFile() can be called only on absolute file names"));
        EXPECT_TRUE(loader.loadedLibraries().empty());
    }
    ModuleLoader loader(FileName("/nonexistent/veltra/modules"));
    LogCapture log;
    loader.loadModules();
    EXPECT_TRUE(loader.loadedLibraries().empty());
    // A folder that does not exist is no refusal, so no such line may appear in the log.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("refused"), std::string::npos) << line;
}

TEST_F(ModuleLoaderTest, DllLoaderOnMissingAndRelativeFiles) {
    LogCapture log;
    {
        DllLoader missing(FileName("/nonexistent/module.so"));
        EXPECT_FALSE(missing.load());
        EXPECT_FALSE(missing.isLoaded());
        // After a failed load there is no library behind the object; start and stop give false
        // instead of calling into it.
        EXPECT_FALSE(missing.start());
        EXPECT_FALSE(missing.stop());
    }
    EXPECT_TRUE(log.contains("file '/nonexistent/module.so' does not exist"));
    // A relative name fails the same check with two lines: the complaint about the path, and then
    // the file is treated as not existing.
    DllLoader relative(FileName("module.so"));
    EXPECT_FALSE(relative.load());
    EXPECT_TRUE(log.contains("FileName::existsAsFile() can be called only on absolute file names"));
    EXPECT_TRUE(log.contains("file 'module.so' does not exist"));
}
