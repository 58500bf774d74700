// The module registry: plug-in registration checks, duplicate ids, category paths, instance counting and
// the message-thread rule of commands.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <thread>

#include "app/Module.h"
#include "app/ModuleLoader.h"
#include "app/ModuleRegistry.h"
#include "app/VeltraApp.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using testsupport::LogCapture;

namespace {

int gRuns = 0;
bool countRun() {
    ++gRuns;
    return true;
}
bool paneInit(ApiGridLayout*) { return true; }
bool paneCleanup() { return true; }

class CountingCommand : public VeltraCommand {
public:
    using VeltraCommand::VeltraCommand;
    bool execute(CommandParameters&) override { return countRun(); }
};

VeltraModule* makeCounting(const VeltraModuleInfo& info) { return new CountingCommand(info); }

struct LibraryStart {
    ModuleLoader loader;
    LibraryStart() { loader.beginLibraryStart(FileName("/plugins/tools.so")); }
    ~LibraryStart() { loader.endLibraryStart(); }
};

ApiCommandModuleInfo pluginCommand(int32_t id, const std::string& fullName) {
    ApiCommandModuleInfo info;
    info.id = id;
    info.type = ModuleType::Command;
    info.fullName = fullName;
    info.description = "desc " + std::to_string(id);
    info.runFunction = countRun;
    return info;
}

class ModuleRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { juce::MessageManager::getInstance(); }
};

}  // namespace

TEST_F(ModuleRegistryTest, IdRanges) {
    EXPECT_TRUE(isBuiltInModuleId(114));
    EXPECT_FALSE(isBuiltInModuleId(0));
    EXPECT_TRUE(isReservedPluginModuleId(10000000));
    EXPECT_TRUE(isReservedPluginModuleId(10000999));
    EXPECT_TRUE(isOtherPluginModuleId(10001000));
    EXPECT_FALSE(isBuiltInModuleId(10000000));
}

TEST_F(ModuleRegistryTest, PluginIdBelowThePluginRangeIsRefused) {
    LibraryStart start;
    LogCapture log;
    EXPECT_FALSE(ModuleLoader::registerModule(pluginCommand(114, "Low")));
    EXPECT_TRUE(log.contains("invalid module id '114': ids should be equal or larger than '10000000'"));
    EXPECT_TRUE(ModuleLoader::registerModule(pluginCommand(10000000, "Lowest")));
    EXPECT_TRUE(ModuleRegistry::instance().isRegistered(10000000));
}

TEST_F(ModuleRegistryTest, SecondRegistrationOfAnIdIsRefusedAndTheFirstStays) {
    LibraryStart start;
    ASSERT_TRUE(ModuleLoader::registerModule(pluginCommand(10000001, "First")));
    LogCapture log;
    EXPECT_FALSE(ModuleLoader::registerModule(pluginCommand(10000001, "Second")));
    EXPECT_TRUE(log.contains("module id '10000001' is in use by module 'desc 10000001'"));
    EXPECT_EQ(ModuleRegistry::instance().findModuleInfo(10000001)->name, "First");
}

TEST_F(ModuleRegistryTest, RegistrationOutsideALibraryStartIsRefused) {
    LogCapture log;
    EXPECT_FALSE(ModuleLoader::registerModule(pluginCommand(10000002, "Late")));
    EXPECT_TRUE(log.contains("registration of modules is only valid during startup"));
}

TEST_F(ModuleRegistryTest, CategoryPaths) {
    struct Row {
        const char* fullName;
        const char* name;
        bool categoryFlag;
        const char* error;
    } rows[] = {
        {"Tools|Export", "???", false, "/plugins/tools.so - module category path must start with a '|'"},
        {"|Tools|Export", "Export", true, nullptr},
        {"Export", "Export", false, nullptr},
        {"|Tools||Export", "???", false, "/plugins/tools.so -  module sub-categories must not be an empty string!"},
        {"", "???", false, "/plugins/tools.so - module category is empty!"},
    };
    for (const Row& row : rows) {
        LogCapture log;
        ModuleCategoryPath path = checkModuleCategoryPath(row.fullName, FileName("/plugins/tools.so"));
        EXPECT_EQ(path.name, row.name) << row.fullName;
        EXPECT_EQ(path.categoryFlag, row.categoryFlag) << row.fullName;
        if (row.error) {
            EXPECT_TRUE(log.contains(row.error)) << row.fullName;
        }
    }
    LibraryStart start;
    EXPECT_TRUE(ModuleLoader::registerModule(pluginCommand(10000003, "Tools|Export")));
    EXPECT_EQ(ModuleRegistry::instance().findModuleInfo(10000003)->name, "???");
}

TEST_F(ModuleRegistryTest, PluginModulesNeedTheirFunctions) {
    LibraryStart start;
    LogCapture log;
    ApiCommandModuleInfo command = pluginCommand(10000004, "NoRun");
    command.runFunction = nullptr;
    EXPECT_FALSE(ModuleLoader::registerModule(command));
    EXPECT_TRUE(log.contains("no run function specified for command module"));
    ApiWorkPaneModuleInfo pane;
    pane.id = 10000005;
    pane.type = ModuleType::WorkPane;
    pane.fullName = "Pane";
    pane.initFunction = paneInit;
    EXPECT_FALSE(ModuleLoader::registerModule(pane));
    EXPECT_TRUE(log.contains("no cleanup function specified for work pane module"));
    pane.cleanupFunction = paneCleanup;
    EXPECT_TRUE(ModuleLoader::registerModule(pane));
    ApiModuleInfo odd;
    odd.id = 10000006;
    odd.type = static_cast<ModuleType>(7);
    EXPECT_FALSE(ModuleLoader::registerModule(odd));
    EXPECT_TRUE(log.contains("invalid module type '7'"));
}

TEST_F(ModuleRegistryTest, DuplicateBuiltInIdKeepsTheFirst) {
    VeltraCommandInfo first(9001, makeCounting, "First", "", "Application", "First", -1, 0, 1, 1);
    LogCapture log;
    {
        VeltraCommandInfo second(9001, makeCounting, "Second", "", "Application", "Second", -1, 0, 1, 1);
        EXPECT_TRUE(log.contains("duplicate module id 9001 for command 'Second' already taken by command 'First'"));
    }
    EXPECT_EQ(ModuleRegistry::instance().findCommandInfo(9001), &first);
}

TEST_F(ModuleRegistryTest, RegisteredDescriptorUnregistersOnDestruction) {
    {
        VeltraCommandInfo info(9002, makeCounting, "Temp", "", "Application", "Temp", -1, 0, 1, 1);
        EXPECT_TRUE(ModuleRegistry::instance().isRegistered(9002));
    }
    EXPECT_FALSE(ModuleRegistry::instance().isRegistered(9002));
    EXPECT_EQ(ModuleRegistry::instance().createModule(9002), nullptr);
}

TEST_F(ModuleRegistryTest, PaneInstanceLimit) {
    WorkPaneModuleInfo pane(9003, FileName(), makeCounting, 1, "Pane", "", true, true);
    ModuleRegistry& registry = ModuleRegistry::instance();
    EXPECT_TRUE(registry.findCommandState(9003));
    {
        RefPtr<VeltraModule> module = registry.createModule(9003);
        EXPECT_FALSE(registry.findCommandState(9003));
    }
    EXPECT_TRUE(registry.findCommandState(9003));
    EXPECT_EQ(registry.findCommandInfo(9003), nullptr);
}

TEST_F(ModuleRegistryTest, ExecuteCommandRunsOnlyCommandsOnTheMessageThread) {
    VeltraCommandInfo command(9004, makeCounting, "Count", "", "Application", "Count", -1, 0, 1, 1);
    WorkPaneModuleInfo pane(9005, FileName(), makeCounting, -1, "Pane", "", true, true);
    VeltraApp& app = veltraApp;
    gRuns = 0;
    EXPECT_TRUE(app.executeCommand(9004));
    EXPECT_EQ(gRuns, 1);
    EXPECT_FALSE(app.executeCommand(9005));
    EXPECT_FALSE(app.executeCommand(424242));
    EXPECT_EQ(gRuns, 1);
    EXPECT_EQ(ModuleRegistry::instance().instanceCount(9004), 0);

    LogCapture log;
    bool result = true;
    std::thread worker([&] { result = app.executeCommand(9004); });
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(gRuns, 1);
    EXPECT_TRUE(log.contains("Commands should be executed in the main thread!"));
    EXPECT_EQ(&app.moduleRegistry(), &ModuleRegistry::instance());
}

TEST_F(ModuleRegistryTest, ModuleTypeNames) {
    EXPECT_EQ(moduleTypeName(ModuleType::Command), "command module");
    EXPECT_EQ(moduleTypeName(ModuleType::WorkPane), "work pane module");
    EXPECT_EQ(moduleTypeName(ModuleType::Invalid), "invalid module type");
    LogCapture log;
    EXPECT_EQ(moduleTypeName(static_cast<ModuleType>(9)), "unknown module type");
    EXPECT_TRUE(log.contains("no string for module type 9"));
}
