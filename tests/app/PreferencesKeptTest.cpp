// The preferences outlast a run: what one start changes in the local and the three import preferences (the
// device lists, the recent projects and the modules folder among them) the next start with the same home finds
// again, in the user's configuration folder; a damaged or foreign file starts with the defaults and one log line.
// The device manager starts with the kept device selection, and the window is given the layout the last run
// left there and keeps its own at quit. The device layer reads the out-of-core preferences the node holds
// while the program runs, and its headless default outside a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "app/ModuleLoader.h"
#include "app/PreferencesFile.h"
#include "app/VeltraApp.h"
#include "cuda_driver/CpuDriverConfig.h"
#include "devices/CudaRenderDevice.h"
#include "devices/CudaRenderDeviceManager.h"
#include "devices/OutOfCoreSettings.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "testsupport/LogCapture.h"
#include "testsupport/ScopedVariable.h"
#include "testsupport/TempDir.h"
#include "veltra/ApiRenderEngine.h"

using namespace Veltra;
using startuptest::StartupTest;
using testsupport::LogCapture;
using testsupport::ScopedVariable;

namespace preferenceskepttest {
namespace {

RefPtr<ConstRefArray<char const*>> strings(const std::vector<std::string>& values) {
    std::vector<const char*> texts;
    for (const std::string& value : values) texts.push_back(value.c_str());
    return RefPtr<ConstRefArray<char const*>>(new ConstRefArray<char const*>(texts.data(), texts.size()));
}

std::vector<std::string> stringsOf(const Node& node, AttributeId id) {
    std::vector<std::string> values;
    if (const auto array = node.attributes().attribute(id).getStringArray())
        for (const char* text : *array) values.emplace_back(text != nullptr ? text : "");
    return values;
}

std::vector<int> intsOf(const Node& node, AttributeId id) {
    std::vector<int> values;
    if (const auto array = node.attributes().attribute(id).getIntArray())
        for (int value : *array) values.push_back(value);
    return values;
}

void setInts(Node& node, AttributeId id, const std::vector<int>& values) {
    node.attributes().attribute(id).setIntArray(
        RefPtr<ConstRefArray<int>>(new ConstRefArray<int>(values.data(), values.size())));
}

class PreferencesKept : public StartupTest {
protected:
    PreferencesKept() : home_("HOME", (folder / "home").c_str()), config_("XDG_CONFIG_HOME", nullptr) {
        factory.keepPreferences = true;
        std::filesystem::create_directories(folder / "home");
    }
    std::filesystem::path preferencesFile() const {
        return folder / "home" / ".config" / "VeltraRender" / kPreferencesFileName;
    }

private:
    ScopedVariable home_;
    ScopedVariable config_;
};

TEST_F(PreferencesKept, TwoStartsWithTheSameHomeGiveBackWhatTheFirstChanged) {
    const std::string recent = (folder / "recent.vls").string();
    std::ofstream(recent) << "<VLS2/>";
    const std::string modules = (folder / "modules").string();
    std::filesystem::create_directories(modules);
    ASSERT_TRUE(start({}));
    EXPECT_EQ(veltraApp.preferencesFile.getFullString(), preferencesFile().string());
    Node* local = veltraApp.localPreferences();
    ASSERT_NE(local, nullptr);
    // A preference of every tab: application, controls, devices, out-of-core, import, modules.
    local->setAttributeValue(A_UNDO_STEPS_COUNT, 77);
    local->setAttributeValue(A_USE_RELATIVE_PATHS, false);
    local->setAttributeValue(A_CAM_ORBIT_INVERT_FLAG, true);
    local->setAttributeValue(A_SCRIPT_DIRECTORY, std::string("/scripts with \"quotes\" & <marks>"));
    setInts(*local, A_ACTIVE_RENDER_DEVICES_LIST, {1, 3});
    setInts(*local, A_TONEMAP_RENDER_DEVICES_LIST, {3});
    local->attributes().attribute(A_RECENT_PROJECT_FILES).setStringArray(strings({recent}));
    local->setAttributeValue(A_MODULES_DIRECTORY, modules);
    local->setAttributeValue(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY, true);
    Node* obj = veltraApp.objImportPreferences();
    Node* vdb = veltraApp.vdbImportPreferences();
    ASSERT_NE(obj, nullptr);
    ASSERT_NE(vdb, nullptr);
    ASSERT_NE(veltraApp.alembicImportPreferences(), nullptr);
    const int objScale = obj->getAttributeValue<int32_t>(A_GEOIMP_SCALE_UNIT) == 4 ? 5 : 4;
    obj->setAttributeValue(A_GEOIMP_SCALE_UNIT, objScale);
    veltraApp.alembicImportPreferences()->setAttributeValue(A_GEOIMP_SCALE_UNIT, 6);
    vdb->setAttributeValue(A_VOLUME_ABSORPTION_SCALE, 2.5f);
    // A byte count beyond six significant digits (6 GiB) comes back as the same float, not a neighbour.
    local->setAttributeValue(A_OUT_OF_CORE_RAM_LIMIT, 6442450944.0f);
    veltraApp.shutdown();
    ASSERT_TRUE(std::filesystem::is_regular_file(preferencesFile()));

    // The second start: every value is back, and the module loader looks in the kept folder.
    ASSERT_TRUE(start({}));
    local = veltraApp.localPreferences();
    EXPECT_EQ(local->getAttributeValue<int32_t>(A_UNDO_STEPS_COUNT), 77);
    EXPECT_FALSE(local->getAttributeValue<bool>(A_USE_RELATIVE_PATHS));
    EXPECT_TRUE(local->getAttributeValue<bool>(A_CAM_ORBIT_INVERT_FLAG));
    EXPECT_EQ(local->getAttributeValue<std::string>(A_SCRIPT_DIRECTORY), "/scripts with \"quotes\" & <marks>");
    EXPECT_EQ(intsOf(*local, A_ACTIVE_RENDER_DEVICES_LIST), (std::vector<int>{1, 3}));
    EXPECT_EQ(intsOf(*local, A_TONEMAP_RENDER_DEVICES_LIST), (std::vector<int>{3}));
    EXPECT_EQ(stringsOf(*local, A_RECENT_PROJECT_FILES), std::vector<std::string>{recent});
    EXPECT_TRUE(local->getAttributeValue<bool>(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY));
    EXPECT_EQ(veltraApp.objImportPreferences()->getAttributeValue<int32_t>(A_GEOIMP_SCALE_UNIT), objScale);
    EXPECT_EQ(veltraApp.alembicImportPreferences()->getAttributeValue<int32_t>(A_GEOIMP_SCALE_UNIT), 6);
    EXPECT_FLOAT_EQ(veltraApp.vdbImportPreferences()->getAttributeValue<float>(A_VOLUME_ABSORPTION_SCALE), 2.5f);
    EXPECT_EQ(local->getAttributeValue<float>(A_OUT_OF_CORE_RAM_LIMIT), 6442450944.0f);
    ASSERT_FALSE(factory.moduleFolders.empty());
    EXPECT_EQ(factory.moduleFolders.back(), modules);
    ASSERT_NE(veltraApp.moduleLoader, nullptr);
    EXPECT_EQ(veltraApp.moduleLoader->folder().getFullString(), modules);
}

TEST_F(PreferencesKept, TheConfigurationVariableNamesTheFolder) {
    const std::filesystem::path config = folder / "config";
    ScopedVariable variable("XDG_CONFIG_HOME", config.c_str());
    EXPECT_EQ(userPreferencesFolder().getFullString(), (config / "VeltraRender").string());
    ScopedVariable relative("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(userPreferencesFolder().getFullString(), (folder / "home" / ".config" / "VeltraRender").string());
}

TEST_F(PreferencesKept, ADamagedOrForeignFileStartsWithTheDefaultsAndOneLogLine) {
    for (const char* text : {"<VeltraPreferences version='1'><node type='55'><attr name='undoStepsCount'",
                             "<VLS2 version='3040000'/>", "<VeltraPreferences version='99'/>"}) {
        SCOPED_TRACE(text);
        std::filesystem::create_directories(preferencesFile().parent_path());
        std::ofstream(preferencesFile()) << text;
        LogCapture log;
        ASSERT_TRUE(start({}));
        EXPECT_EQ(veltraApp.localPreferences()->getAttributeValue<int32_t>(A_UNDO_STEPS_COUNT), 1000);
        const std::vector<std::string> lines = log.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("could not be read; the default preferences are used") !=
                                           std::string::npos;
                                }),
                  1);
        veltraApp.shutdown();
        // The shut-down replaced the damaged file by a whole one.
        LogCapture again;
        ASSERT_TRUE(start({}));
        EXPECT_FALSE(again.contains("could not be read"));
        veltraApp.shutdown();
    }
}

// Two CPU devices behind the application's own device manager.
class KeptDevices : public PreferencesKept {
protected:
    KeptDevices() {
        factory.realDevices = true;
        CpuDriverConfig config;
        config.devices = {CpuDeviceConfig{"First GPU"}, CpuDeviceConfig{"Second GPU"}};
        configureCpuDriver(config);
        resetCudaRenderDeviceEnumerationForTesting();
    }
    ~KeptDevices() override {
        veltraApp.shutdown();
        configureCpuDriver(CpuDriverConfig{});
        resetCudaRenderDeviceEnumerationForTesting();
    }
    CudaRenderDeviceManager& devices() const {
        auto* manager = dynamic_cast<CudaRenderDeviceManager*>(veltraApp.renderDeviceManager);
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
};

using Indices = std::vector<uint32_t>;

TEST_F(KeptDevices, ADeviceSwitchedOffStaysOffAfterARestartWithItsPriorityAndTonemapChoices) {
    ASSERT_TRUE(start({}));
    ASSERT_EQ(devices().deviceCount(), 2u);
    EXPECT_EQ(devices().activeDeviceIndices(), (Indices{0, 1}));
    // What the devices page does at OK: the manager takes the page's rows, the preferences its lists.
    devices().setActiveDevices({0});
    devices().setPriorityDevices({1});
    devices().setTonemapDevices({1});
    saveRenderDeviceConfig(*veltraApp.localPreferences());
    veltraApp.shutdown();

    ASSERT_TRUE(start({}));
    EXPECT_EQ(devices().activeDeviceIndices(), Indices{0});
    EXPECT_FALSE(devices().deviceActivity(1));
    EXPECT_EQ(devices().priorityDeviceIndices(), Indices{1});
    EXPECT_EQ(devices().tonemapDeviceIndices(), Indices{1});
    EXPECT_EQ(intsOf(*veltraApp.localPreferences(), A_ACTIVE_RENDER_DEVICES_LIST), std::vector<int>{0});
}

TEST_F(KeptDevices, StartsThatNeverChangedTheDevicesKeepEveryDeviceOn) {
    // The first start finds no file, the second the one the first wrote at quit.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(start({}));
        EXPECT_EQ(devices().activeDeviceIndices(), (Indices{0, 1}));
        EXPECT_EQ(devices().priorityDeviceIndices(), (Indices{0, 1}));
        EXPECT_EQ(devices().tonemapDeviceIndices(), (Indices{0, 1}));
        EXPECT_EQ(intsOf(*veltraApp.localPreferences(), A_ACTIVE_RENDER_DEVICES_LIST), (std::vector<int>{0, 1}));
        veltraApp.shutdown();
    }
}

TEST_F(KeptDevices, AFileWithAnEmptyActiveListLeavesEveryDeviceOn) {
    // What a file written before the lists were synchronised at start-up holds: three empty lists.
    ASSERT_TRUE(start({}));
    for (AttributeId id : {A_ACTIVE_RENDER_DEVICES_LIST, A_RENDER_PRIORITY_LIST, A_TONEMAP_RENDER_DEVICES_LIST})
        setInts(*veltraApp.localPreferences(), id, {});
    veltraApp.shutdown();

    ASSERT_TRUE(start({}));
    EXPECT_EQ(devices().activeDeviceIndices(), (Indices{0, 1}));
    EXPECT_EQ(devices().priorityDeviceIndices(), (Indices{0, 1}));
    EXPECT_EQ(devices().tonemapDeviceIndices(), (Indices{0, 1}));
    EXPECT_EQ(intsOf(*veltraApp.localPreferences(), A_ACTIVE_RENDER_DEVICES_LIST), (std::vector<int>{0, 1}));
}

TEST_F(PreferencesKept, TheWindowGetsTheKeptLayoutOnceItsProjectIsInPlaceAndKeepsItsOwnAtQuit) {
    factory.makeWindowAndClipboard = true;
    const std::string layout = (preferencesFile().parent_path() / kWindowLayoutFileName).string();
    ASSERT_TRUE(start({}));
    EXPECT_EQ(veltraApp.windowLayoutFile.getFullString(), layout);
    EXPECT_EQ(factory.layoutCalls, std::vector<std::string>{"restore " + layout});
    veltraApp.shutdown();
    EXPECT_EQ(factory.layoutCalls, (std::vector<std::string>{"restore " + layout, "keep " + layout}));

    // A start that fails on its project leaves the kept layout as the last good run left it.
    factory.layoutCalls.clear();
    EXPECT_FALSE(start({(folder / "missing.vls").string()}));
    EXPECT_TRUE(factory.layoutCalls.empty());
}

// What the device layer reads of the out-of-core preferences, in bytes.
struct OutOfCoreAnswer {
    bool enabled;
    uint64_t ramLimit;
    uint64_t gpuHeadroom;
    bool operator==(const OutOfCoreAnswer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const OutOfCoreAnswer& answer) {
    return out << "{enabled " << answer.enabled << ", RAM limit " << answer.ramLimit << ", GPU headroom "
               << answer.gpuHeadroom << "}";
}

OutOfCoreAnswer deviceLayerAnswer() {
    const OutOfCoreSettings& settings = outOfCoreSettings();
    return {settings.outOfCoreEnabled(), preferenceBytes(settings.outOfCoreRamLimit()),
            preferenceBytes(settings.outOfCoreGpuHeadroom())};
}

constexpr uint64_t kGiB = uint64_t(1) << 30;
constexpr uint64_t kMiB = uint64_t(1) << 20;
const OutOfCoreAnswer kHeadlessDefault{false, 0, 0};

TEST_F(PreferencesKept, TheDeviceLayerReadsTheKeptOutOfCorePreferencesWhileTheProgramRuns) {
    ASSERT_TRUE(start({}));
    // A first start: the defaults of the local preferences type.
    EXPECT_EQ(deviceLayerAnswer(), (OutOfCoreAnswer{false, 4 * kGiB, 300 * kMiB}));
    Node& local = *veltraApp.localPreferences();
    local.setAttributeValue(A_OUT_OF_CORE_ENABLED, true);
    // Byte counts the file's six significant digits hold exactly.
    local.setAttributeValue(A_OUT_OF_CORE_RAM_LIMIT, 6e9f);
    local.setAttributeValue(A_OUT_OF_CORE_GPU_HEADROOM, 96e6f);
    veltraApp.shutdown();
    EXPECT_EQ(deviceLayerAnswer(), kHeadlessDefault);

    ASSERT_TRUE(start({}));
    EXPECT_EQ(deviceLayerAnswer(), (OutOfCoreAnswer{true, 6000000000, 96000000}));
    veltraApp.shutdown();
    EXPECT_EQ(deviceLayerAnswer(), kHeadlessDefault);
}

TEST_F(PreferencesKept, OutOfCoreChangesOfThePreferencesPageAndTheRenderApiReachTheDeviceLayer) {
    ASSERT_TRUE(start({}));
    Node& local = *veltraApp.localPreferences();
    struct Case {
        const char* change;
        std::function<void()> apply;
        OutOfCoreAnswer expected;
    };
    const std::vector<Case> cases = {
        {"the page's OK",
         [&] {
             local.setAttributeValue(A_OUT_OF_CORE_ENABLED, true);
             local.setAttributeValue(A_OUT_OF_CORE_RAM_LIMIT, static_cast<float>(2 * kGiB));
             local.setAttributeValue(A_OUT_OF_CORE_GPU_HEADROOM, static_cast<float>(100 * kMiB));
             local.evaluate(false, true);
         },
         {true, 2 * kGiB, 100 * kMiB}},
        {"disableOutOfCore", [] { ApiRenderEngine::disableOutOfCore(); }, {false, 2 * kGiB, 100 * kMiB}},
        {"enableOutOfCore", [] { ApiRenderEngine::enableOutOfCore(3 * kGiB, 200 * kMiB); },
         {true, 3 * kGiB, 200 * kMiB}},
        // No headroom keeps the one the node holds.
        {"enableOutOfCore without headroom", [] { ApiRenderEngine::enableOutOfCore(kGiB, 0); },
         {true, kGiB, 200 * kMiB}},
        {"the page's OK switching it off",
         [&] {
             local.setAttributeValue(A_OUT_OF_CORE_ENABLED, false);
             local.evaluate(false, true);
         },
         {false, kGiB, 200 * kMiB}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        test.apply();
        EXPECT_EQ(deviceLayerAnswer(), test.expected);
    }
    veltraApp.shutdown();
    EXPECT_EQ(deviceLayerAnswer(), kHeadlessDefault);
}

}  // namespace
}  // namespace preferenceskepttest
