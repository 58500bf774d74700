// The start-up's plug-in modules: the folder searched (given on the command line, from the data folder
// variable or the home folder), no loader with "no-modules", the module data file read from the user's state
// folder, and the loader gone after the shut-down.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "StartupFixture.h"
#include "app/ModuleDataStore.h"
#include "app/ModuleLoader.h"
#include "app/VeltraApp.h"
#include "binary/BinaryTableFile.h"
#include "testsupport/LogCapture.h"
#include "testsupport/ScopedVariable.h"

using namespace Veltra;
using startuptest::StartupTest;
using testsupport::LogCapture;
using testsupport::ScopedVariable;

namespace {

}  // namespace

// The rows pin the order in which the folder is chosen. A given folder wins over both variables;
// with none given, an absolute data folder gets "/veltra/modules" appended. A relative data folder
// counts as unset, so "relative" with home "/home/u" gives "/home/u/.local/share/veltra/modules".
// With neither variable the result is empty.
TEST(ModuleFolders, GivenDataOrHomeFolder) {
    struct Case {
        const char* given;
        const char* data;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/opt/modules", "/data", "/home/u", "/opt/modules"},
        {"", "/data", "/home/u", "/data/veltra/modules"},
        {"", nullptr, "/home/u", "/home/u/.local/share/veltra/modules"},
        {"", "relative", "/home/u", "/home/u/.local/share/veltra/modules"},
        {"", nullptr, nullptr, ""},
    };
    for (const Case& test : cases) {
        ScopedVariable data("XDG_DATA_HOME", test.data);
        ScopedVariable home("HOME", test.home);
        EXPECT_EQ(VeltraApp::modulesFolder(test.given).getFullString(), test.folder) << test.given << test.data;
    }
    // With the state variable unset, the state folder must be derived from the home folder alone.
    ScopedVariable state("XDG_STATE_HOME", nullptr);
    ScopedVariable home("HOME", "/home/u");
    EXPECT_EQ(VeltraApp::userStateFolder().getFullString(), "/home/u/.local/state/veltra");
}

TEST_F(StartupTest, TheGivenModulesFolderIsLoadedAndTheLoaderGoesAtShutdown) {
    // This must be set before start(), which looks for veltra/module_data.vlb below this folder.
    ScopedVariable state("XDG_STATE_HOME", folder.str().c_str());
    auto root = makeRef<BinaryTable>();
    auto data = makeRef<BinaryTable>();
    // The nested table sits under key 10000001, the same key the data store is asked for after the
    // start.
    data->set(1, int32_t(42));
    root->setTable(10000001, data);
    std::filesystem::create_directories(folder / "veltra");
    ASSERT_TRUE(writeBinaryTableFile("MODULE_DATA_MAGIC", 3040000, root, (folder / "veltra" / "module_data.vlb").string()));
    const std::string modules = (folder / "modules").string();
    std::filesystem::create_directory(modules);
    // The flag is a global shared with other tests, so its old value is put back once the start
    // has logged its line.
    const int savedFlag = logModuleLoader;
    logModuleLoader = 1;
    LogCapture log;
    ASSERT_TRUE(start({"--modules-directory", modules}));
    logModuleLoader = savedFlag;
    EXPECT_EQ(factory.moduleFolders, std::vector<std::string>{modules});
    ASSERT_NE(veltraApp.moduleLoader, nullptr);
    EXPECT_EQ(veltraApp.moduleLoader->folder().getFullString(), modules);
    EXPECT_TRUE(log.contains("loading modules from '" + modules + "'"));
    // A store that exists is not enough: finding the entry for 10000001 shows that the file
    // written above was read.
    ASSERT_NE(veltraApp.moduleDataStore, nullptr);
    EXPECT_TRUE(veltraApp.moduleDataStore->moduleData(10000001));
    veltraApp.shutdown();
    EXPECT_EQ(veltraApp.moduleLoader, nullptr);
    EXPECT_EQ(veltraApp.moduleDataStore, nullptr);
}

TEST_F(StartupTest, NoModulesMakesNoLoader) {
    ASSERT_TRUE(start({"--no-modules"}));
    // The factory records each folder it is asked to load from, so an empty list means that no
    // loader was requested.
    EXPECT_TRUE(factory.moduleFolders.empty());
    EXPECT_EQ(veltraApp.moduleLoader, nullptr);
}
