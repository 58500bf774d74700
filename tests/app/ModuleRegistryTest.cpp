// The module registry: plug-in registration checks, duplicate ids, category paths, instance counting and
// the message-thread rule of commands.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <thread>

#include "app/CCommandInfo.h"
#include "app/CWorkPaneModuleInfo.h"
#include "app/Module.h"
#include "app/ModuleLoader.h"
#include "app/ModuleRegistry.h"
#include "app/VeltraApp.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using testsupport::LogCapture;

namespace {

// Counts the runs of both the built-in test command and the plug-in run function. It is shared by
// the whole program, so a test that reads it sets it to 0 first.
int gRuns = 0;
bool countRun() {
    ++gRuns;
    return true;
}
// The two pane functions do nothing. The pane records need them as non-null pointers to pass the
// registration checks.
bool paneInit(ApiGridLayout*) { return true; }
bool paneCleanup() { return true; }

// The built-in counterpart of a plug-in command: it counts in execute itself instead of through a
// function pointer in a record.
class CountingCommand : public VeltraCommand {
public:
    using VeltraCommand::VeltraCommand;
    bool execute(CommandParameters&) override { return countRun(); }
};

// The factory that the built-in descriptors below are given. The pane descriptors use it too,
// since those tests look only at instance counts and at whether a command may run, never at what
// the module is.
VeltraModule* makeCounting(const VeltraModuleInfo& info) { return new CountingCommand(info); }

// Opens the period in which plug-in modules may register and closes it on leaving the scope, also
// when an ASSERT returns early from a test. The library path given here is the one the category
// messages begin with.
struct LibraryStart {
    ModuleLoader loader;
    LibraryStart() { loader.beginLibraryStart(FileName("/plugins/tools.so")); }
    ~LibraryStart() { loader.endLibraryStart(); }
};

// The version 7 and the category "Tools" are checked again in the CategoryPaths test. A key code
// of -1 stands for no shortcut. The registry is one object for all tests and nothing here removes
// a plug-in module from it, so each test that registers one uses ids of its own.
ApiCommandModuleInfo pluginCommand(int32_t id, const char* fullName, int keyCode = -1, int modifiers = 0) {
    return ApiCommandModuleInfo(id, fullName, "a plug-in command", "tests", 7, countRun, nullptr, "Tools", keyCode,
                                modifiers);
}

class ModuleRegistryTest : public ::testing::Test {
protected:
    // JUCE creates the message manager on the first call and takes the calling thread as the
    // message thread. The tests thus run on the message thread, which the command test relies on.
    void SetUp() override { juce::MessageManager::getInstance(); }
};

}  // namespace

// The ids are taken at the borders: 10000999 is the last reserved plug-in id and 10001000 the
// first of the others, while 0 belongs to no built-in module.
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
    // 9999999 is the value just below the limit, 114 is a valid built-in id, and 0 and -5 cover
    // the values that are not positive. Each round has its own log capture, so the count of 1 is
    // per id.
    for (int32_t id : {114, 9999999, 0, -5}) {
        LogCapture log;
        EXPECT_FALSE(registerModule(pluginCommand(id, "Low"))) << id;
        const std::string line =
            "invalid module id '" + std::to_string(id) + "': ids should be equal or larger than '10000000'";
        // The plain line, not an error.
        EXPECT_EQ(log.count(line), 1) << id;
    }
    // The limit itself is accepted, though it lies in the reserved range.
    EXPECT_TRUE(registerModule(pluginCommand(10000000, "Lowest")));
    EXPECT_TRUE(ModuleRegistry::instance().isRegistered(10000000));
}

TEST_F(ModuleRegistryTest, SecondRegistrationOfAnIdIsRefusedAndTheFirstStays) {
    LibraryStart start;
    // The first registration goes through the loader's own function and the second through the
    // free one, so the test also shows that both see the same ids.
    ASSERT_TRUE(ModuleLoader::registerModule(pluginCommand(10000001, "First")));
    LogCapture log;
    EXPECT_FALSE(registerModule(pluginCommand(10000001, "Second")));
    EXPECT_TRUE(log.contains("module id '10000001' is in use by module 'First'"));
    // The refused record must not have overwritten the stored one.
    EXPECT_EQ(ModuleRegistry::instance().findModuleInfo(10000001)->name, "First");
}

// No LibraryStart is made here, and that is the whole point: the same record would be accepted
// inside one.
TEST_F(ModuleRegistryTest, RegistrationOutsideALibraryStartIsRefused) {
    LogCapture log;
    EXPECT_FALSE(registerModule(pluginCommand(10000002, "Late")));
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
    EXPECT_TRUE(registerModule(pluginCommand(10000003, "Tools|Export")));
    EXPECT_EQ(ModuleRegistry::instance().findModuleInfo(10000003)->name, "???");
    LogCapture log;
    ASSERT_TRUE(registerModule(pluginCommand(10000007, "|Render||Bake")));
    EXPECT_TRUE(log.contains("/plugins/tools.so -  module sub-categories must not be an empty string!"));
    EXPECT_EQ(ModuleRegistry::instance().findModuleInfo(10000007)->name, "???");
    ASSERT_TRUE(registerModule(pluginCommand(10000008, "|Render|Tools|Bake")));
    const auto* bake = dynamic_cast<const CCommandInfo*>(ModuleRegistry::instance().findModuleInfo(10000008));
    ASSERT_NE(bake, nullptr);
    EXPECT_EQ(bake->name, "Bake");
    // The path is split at every bar, so the leading one gives an empty first element, and the
    // last element is the module's name.
    EXPECT_EQ(bake->categoryPath, (std::vector<std::string>{"", "Render", "Tools", "Bake"}));
    EXPECT_EQ(bake->version, 7u);
    EXPECT_EQ(bake->category, "Tools");
    // A null full name is an empty one.
    ASSERT_TRUE(registerModule(pluginCommand(10000009, nullptr)));
    EXPECT_TRUE(log.contains("/plugins/tools.so - module category is empty!"));
}

// The expected values are written as plain numbers, not taken from other constants, so that a
// renumbering fails here. A plug-in has these values compiled into it and would otherwise send the
// wrong keys.
TEST_F(ModuleRegistryTest, ExportedKeyCodesKeepTheirValues) {
    namespace K = ApiSpecialKeyCodes;
    const int32_t fixed[][2] = {
        {K::SPACE_KEY, 32},        {K::RETURN_KEY, 13},       {K::ESCAPE_KEY, 27},       {K::BACKSPACE_KEY, 127},
        {K::TAB_KEY, 9},           {K::UP_KEY, 63232},        {K::DOWN_KEY, 63233},      {K::LEFT_KEY, 63234},
        {K::RIGHT_KEY, 63235},     {K::INSERT_KEY, -1},       {K::DELETE_KEY, 63272},    {K::HOME_KEY, 63273},
        {K::END_KEY, 63275},       {K::PAGE_UP_KEY, 63276},   {K::PAGE_DOWN_KEY, 63277},
    };
    for (const auto& row : fixed) EXPECT_EQ(row[0], row[1]);
    const int32_t functionKeys[] = {K::F1_KEY,  K::F2_KEY,  K::F3_KEY,  K::F4_KEY,  K::F5_KEY,  K::F6_KEY,
                                    K::F7_KEY,  K::F8_KEY,  K::F9_KEY,  K::F10_KEY, K::F11_KEY, K::F12_KEY,
                                    K::F13_KEY, K::F14_KEY, K::F15_KEY, K::F16_KEY};
    // F1 is 63236, directly after the right cursor key, and F16 is 63251.
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(functionKeys[n - 1], 63235 + n) << "F" << n;
    const int32_t numberPad[] = {K::NUMBER_PAD_0, K::NUMBER_PAD_1, K::NUMBER_PAD_2, K::NUMBER_PAD_3,
                                 K::NUMBER_PAD_4, K::NUMBER_PAD_5, K::NUMBER_PAD_6, K::NUMBER_PAD_7,
                                 K::NUMBER_PAD_8, K::NUMBER_PAD_9, K::NUMBER_PAD_ADD, K::NUMBER_PAD_SUBTRACT,
                                 K::NUMBER_PAD_MULTIPLY, K::NUMBER_PAD_DIVIDE, K::NUMBER_PAD_SEPARATOR,
                                 K::NUMBER_PAD_DECIMAL_POINT, K::NUMBER_PAD_EQUALS, K::NUMBER_PAD_DELETE};
    // The 18 number pad keys have consecutive values in the order of the array, from 196640 for 0
    // to 196657 for delete.
    for (int i = 0; i < 18; ++i) EXPECT_EQ(numberPad[i], 196640 + i) << i;
}

// The rows show how modifiers add up: 8 alone gives ctrl, 4 gives alt, and 9 is 8 + 1, ctrl with
// shift. The value 2 comes out as ctrl as well. The insert key has the value -1, the same as no
// key, so its row has no shortcut in spite of the modifier.
TEST_F(ModuleRegistryTest, DefaultShortcutsAreTranslatedAtRegistration) {
    namespace K = ApiSpecialKeyCodes;
    struct Row {
        int32_t id;
        int keyCode;
        int modifiers;
        const char* shortcut;  // empty: no default shortcut
    } rows[] = {
        {10000020, 'b', 8, "ctrl + B"},
        {10000021, K::UP_KEY, 8, "ctrl + cursor up"},
        {10000022, K::F5_KEY, 9, "ctrl + shift + F5"},
        {10000023, K::BACKSPACE_KEY, 4, "alt + backspace"},
        {10000024, K::NUMBER_PAD_7, 2, "ctrl + numpad 7"},
        {10000025, K::NUMBER_PAD_ADD, 0, "numpad +"},
        {10000026, K::DELETE_KEY, 0, "delete"},
        {10000027, K::INSERT_KEY, 8, ""},
        {10000028, -1, 0, ""},
    };
    LibraryStart start;
    for (const Row& row : rows) {
        ASSERT_TRUE(registerModule(pluginCommand(row.id, "Key", row.keyCode, row.modifiers)));
        const VeltraCommandInfo* info = ModuleRegistry::instance().findCommandInfo(row.id);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->defaultKeyPress().textDescription(), row.shortcut) << row.keyCode;
    }
}

TEST_F(ModuleRegistryTest, PluginModulesNeedTheirFunctions) {
    LibraryStart start;
    LogCapture log;
    ApiCommandModuleInfo command = pluginCommand(10000004, "NoRun");
    // The helper fills in a run function, so it is taken out again to leave this as the only thing
    // missing.
    command.mRunFunction = nullptr;
    EXPECT_FALSE(registerModule(command));
    EXPECT_TRUE(log.contains("no run function specified for command module"));
    ApiWorkPaneModuleInfo pane(10000005, "Pane", "", "", 1, nullptr, 3, nullptr, paneCleanup);
    EXPECT_FALSE(registerModule(pane));
    EXPECT_TRUE(log.contains("no init function specified for work pane module"));
    // The same record is tried three times with one field changed between tries. This works only
    // because a refusal leaves id 10000005 free, which is checked before the last try.
    pane.mInitFunction = paneInit;
    pane.mCleanupFunction = nullptr;
    EXPECT_FALSE(registerModule(pane));
    EXPECT_TRUE(log.contains("no cleanup function specified for work pane module"));
    EXPECT_FALSE(ModuleRegistry::instance().isRegistered(10000005));
    pane.mCleanupFunction = paneCleanup;
    ASSERT_TRUE(registerModule(pane));
    // A null toolbar id pointer gives no ids, whatever the count; the pane's version is the application's.
    const auto* paneInfo = dynamic_cast<const CWorkPaneModuleInfo*>(ModuleRegistry::instance().findModuleInfo(10000005));
    ASSERT_NE(paneInfo, nullptr);
    EXPECT_TRUE(paneInfo->toolbarCommandIds.empty());
    EXPECT_EQ(paneInfo->version, 3040000u);
}

TEST_F(ModuleRegistryTest, ATypeFieldIsNotTrustedOverTheRecordsOwnFields) {
    LibraryStart start;
    struct Row {
        int32_t id;
        ModuleType type;
    } plainRows[] = {{10000010, ModuleType::COMMAND}, {10000011, ModuleType::WORK_PANE},
                     {10000012, ModuleType::INVALID}, {10000013, static_cast<ModuleType>(7)}};
    for (const Row& row : plainRows) {
        LogCapture log;
        // A plain record has no function fields, so it is refused even when its type value is a
        // valid one such as COMMAND. The value 7 is outside the enumeration and must be reported
        // by number instead of being acted on.
        EXPECT_FALSE(registerModule(ApiModuleInfo(row.id, row.type, "Plain", "", "", 1)));
        EXPECT_TRUE(log.contains("invalid module type '" + std::to_string(static_cast<int>(row.type)) + "'"));
        EXPECT_FALSE(ModuleRegistry::instance().isRegistered(row.id));
    }
    // A command record whose type names a pane, and the other way round.
    ApiCommandModuleInfo command = pluginCommand(10000014, "Command");
    // The type is changed after construction, so the record's fields say command and its type says
    // pane. The messages quote the type as a number: 2 for a work pane, 1 for a command.
    command.mType = ModuleType::WORK_PANE;
    ApiWorkPaneModuleInfo pane(10000015, "Pane", "", "", 1, nullptr, 0, paneInit, paneCleanup);
    pane.mType = ModuleType::COMMAND;
    LogCapture log;
    EXPECT_FALSE(registerModule(command));
    EXPECT_TRUE(log.contains("invalid module type '2'"));
    EXPECT_FALSE(registerModule(pane));
    EXPECT_TRUE(log.contains("invalid module type '1'"));
    // The category checks run before the type is looked at.
    LogCapture both;
    // One call must leave both messages: "A|B" has a bar but does not start with one, and the bad
    // path does not end the checks.
    EXPECT_FALSE(registerModule(ApiModuleInfo(10000016, ModuleType::COMMAND, "A|B", "", "", 1)));
    EXPECT_TRUE(both.contains("module category path must start with a '|'"));
    EXPECT_TRUE(both.contains("invalid module type '1'"));
}

TEST_F(ModuleRegistryTest, DuplicateBuiltInIdKeepsTheFirst) {
    // A built-in descriptor registers itself in its constructor, with no library start needed, and
    // has to outlive the lookups made through it.
    VeltraCommandInfo first(9001, makeCounting, "First", "", "Application", "First", -1, 0, 1, 1);
    LogCapture log;
    {
        // The second descriptor is destroyed at the end of this block. Its destructor must not
        // remove the id, which belongs to the first, and the pointer comparison after the block
        // checks this.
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
    // Once its descriptor is gone, the id counts as unknown and creating a module from it gives
    // null.
    EXPECT_EQ(ModuleRegistry::instance().createModule(9002), nullptr);
}

TEST_F(ModuleRegistryTest, PaneInstanceLimit) {
    // The fourth argument is the instance limit, here 1. The state is true as long as another
    // instance may be created.
    WorkPaneModuleInfo pane(9003, FileName(), makeCounting, 1, "Pane", "", true, true);
    ModuleRegistry& registry = ModuleRegistry::instance();
    EXPECT_TRUE(registry.findCommandState(9003));
    {
        // The reference holds the only instance, so the state turns false. Leaving the block
        // releases it, and the count falls back below the limit.
        RefPtr<VeltraModule> module = registry.createModule(9003);
        EXPECT_FALSE(registry.findCommandState(9003));
    }
    EXPECT_TRUE(registry.findCommandState(9003));
    // A pane is registered but is no command, so the command lookup returns null for its id.
    EXPECT_EQ(registry.findCommandInfo(9003), nullptr);
}

TEST_F(ModuleRegistryTest, ExecuteCommandRunsOnlyCommandsOnTheMessageThread) {
    VeltraCommandInfo command(9004, makeCounting, "Count", "", "Application", "Count", -1, 0, 1, 1);
    WorkPaneModuleInfo pane(9005, FileName(), makeCounting, -1, "Pane", "", true, true);
    VeltraApp& app = veltraApp;
    gRuns = 0;
    EXPECT_TRUE(app.executeCommand(9004));
    EXPECT_EQ(gRuns, 1);
    // Both refusals leave gRuns at 1: a registered pane is not executed, and neither is an id
    // nobody registered.
    EXPECT_FALSE(app.executeCommand(9005));
    EXPECT_FALSE(app.executeCommand(424242));
    EXPECT_EQ(gRuns, 1);
    // Executing a command creates a module for that run only, so no instance may remain
    // afterwards.
    EXPECT_EQ(ModuleRegistry::instance().instanceCount(9004), 0);

    LogCapture log;
    // The result starts as true so that the false below can come only from the call on the worker
    // thread.
    bool result = true;
    std::thread worker([&] { result = app.executeCommand(9004); });
    // The join comes before result and gRuns are read, so the two threads never touch them at the
    // same time.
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
    // A value outside the enumeration gets a name of its own, different from that of Invalid, and
    // is logged with its number.
    EXPECT_EQ(moduleTypeName(static_cast<ModuleType>(9)), "unknown module type");
    EXPECT_TRUE(log.contains("no string for module type 9"));
}
