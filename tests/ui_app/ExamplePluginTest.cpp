// The example plug-in, built against the installed SDK (the sdk_example fixture), loaded by the start-up from
// a modules folder: its command renders the scene it builds and saves the image into the folder its module
// data names, counting the images there; its shortcut runs it wherever the mouse is. Kept as the modules folder
// in the preferences, its folder is the one the next start loads.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "WindowFixture.h"
#include "app/ModuleDataStore.h"
#include "app/ModuleRegistry.h"
#include "app/VeltraApp.h"
#include "binary/BinaryTable.h"
#include "nodes/Node.h"
#include "testsupport/LogCapture.h"
#include "testsupport/ScopedVariable.h"
#include "uiapp/VeltraMainComponent.h"
#include "workspace/BuiltInPanes.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "widgets/StatusBarView.h"
#include "workspace/WorkPaneModule.h"

namespace windowtest {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kExampleCommandId = 10500000;
constexpr int32_t kExamplePaneId = 10500001;
constexpr int kOutputFolderEntry = 1;
constexpr int kSavedCountEntry = 2;

class ExamplePlugin : public WindowTest {
protected:
    void SetUp() override {
        modules_ = files / "modules";
        state_ = files / "state";
        output_ = files / "output";
        for (const fs::path& folder : {modules_, state_ / "veltra", output_}) fs::create_directories(folder);
        fs::permissions(modules_, fs::perms::owner_all);
        fs::copy_file(VELTRA_EXAMPLE_PLUGIN, modules_ / "veltra_example_plugin.so");
        fs::permissions(modules_ / "veltra_example_plugin.so", fs::perms::owner_all);
        // The folder the example saves into, as a previous run would have stored it.
        {
            ModuleDataStore store;
            store.load(FileName((state_ / "veltra").string()));
            BinaryTable table;
            table.set(kOutputFolderEntry, output_.string());
            ASSERT_TRUE(store.storeModuleData(kExampleCommandId, table));
        }
        const char* previous = std::getenv("XDG_STATE_HOME");
        savedState_ = previous != nullptr ? previous : "";
        hadState_ = previous != nullptr;
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
        WindowTest::SetUp();
        openWindow();
    }
    void TearDown() override {
        WindowTest::TearDown();
        if (hadState_)
            ::setenv("XDG_STATE_HOME", savedState_.c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    std::vector<std::string> startParameters() const override {
        std::vector<std::string> parameters = WindowTest::startParameters();
        parameters.insert(parameters.end(), {"--modules-directory", modules_.string()});
        return parameters;
    }

    fs::path image() const { return output_ / "veltra_example.ppm"; }

    fs::path modules_, state_, output_;
    std::string savedState_;
    bool hadState_ = false;
};

// The width, height and whether any pixel is not black, of a binary PPM file; 0 x 0 when it is none.
struct PpmImage {
    int width = 0;
    int height = 0;
    bool anyLight = false;
};
PpmImage readPpm(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    PpmImage image;
    int maximum = 0;
    in >> magic >> image.width >> image.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255) return {};
    std::string pixels(static_cast<size_t>(image.width * image.height * 3), '\0');
    if (!in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()))) return {};
    for (char c : pixels) image.anyLight = image.anyLight || c != 0;
    return image;
}

}  // namespace

TEST_F(ExamplePlugin, ItsCommandRendersTheSceneItBuildsAndSavesTheImage) {
    ASSERT_TRUE(ModuleRegistry::instance().isRegistered(kExampleCommandId));
    EXPECT_TRUE(veltraApp.executeCommand(kExampleCommandId));
    ASSERT_TRUE(runLoopUntil([&] { return fs::exists(image()); }, 120000));
    const PpmImage saved = readPpm(image());
    EXPECT_EQ(saved.width, 32);
    EXPECT_EQ(saved.height, 32);
    EXPECT_TRUE(saved.anyLight);
    // The example counted the image in its module data, which the program wrote to the file.
    RefPtr<BinaryTable> data = veltraApp.moduleDataStore->moduleData(kExampleCommandId);
    ASSERT_TRUE(data);
    uint32_t count = 0;
    EXPECT_TRUE(data->get(kSavedCountEntry, count));
    EXPECT_EQ(count, 1u);
    shot("rendered");
}

TEST_F(ExamplePlugin, ItsShortcutRunsItWhereverTheMouseIs) {
    ProjectWorkspaceComponent* workspace = window->mainComponent().workspace();
    WorkPaneModule* viewport = workspace->findModule(kRenderViewportPaneId);
    WorkPaneModule* editor = workspace->findModule(kNodeGraphEditorPaneId);
    ASSERT_NE(viewport, nullptr);
    ASSERT_NE(editor, nullptr);
    StatusBarView& bar = window->mainComponent().statusBar();
    const juce::KeyPress ctrlF9(juce::KeyPress::F9Key, juce::ModifierKeys::ctrlModifier, 0);
    juce::Component* places[] = {viewport, editor, &bar};
    int runs = 0;
    for (juce::Component* place : places) {
        testsupport::LogCapture log;
        move(*place, place->getWidth() / 2.0f, place->getHeight() / 2.0f);
        pressKey(ctrlF9);
        EXPECT_TRUE(log.contains("example plug-in: rendering the example scene")) << place->getName();
        runs += log.contains("example plug-in: rendering the example scene") ? 1 : 0;
    }
    EXPECT_EQ(runs, 3);
    ASSERT_TRUE(runLoopUntil([&] { return fs::exists(image()); }, 120000));
    shot("after-shortcuts");
}

// Starts with a home of their own, where only the preferences say where the plug-in is.
class KeptModulesFolder : public startuptest::StartupTest {
protected:
    KeptModulesFolder()
        : home_("HOME", (folder / "home").c_str()),
          config_("XDG_CONFIG_HOME", nullptr),
          data_("XDG_DATA_HOME", nullptr),
          state_("XDG_STATE_HOME", (folder / "state").c_str()) {
        factory.keepPreferences = true;
        fs::create_directories(folder / "home");
        fs::create_directories(modules_);
        fs::permissions(modules_, fs::perms::owner_all);
        fs::copy_file(VELTRA_EXAMPLE_PLUGIN, modules_ / "veltra_example_plugin.so");
        fs::permissions(modules_ / "veltra_example_plugin.so", fs::perms::owner_all);
    }

    const fs::path modules_ = folder / "chosen modules";

private:
    testsupport::ScopedVariable home_, config_, data_, state_;
};

TEST_F(KeptModulesFolder, APlugInInTheKeptFolderLoadsAtTheNextStart) {
    ASSERT_TRUE(start({}));
    EXPECT_FALSE(ModuleRegistry::instance().isRegistered(kExampleCommandId));
    // What the modules page writes when a folder is chosen there.
    veltraApp.localPreferences()->setAttributeValue(A_MODULES_DIRECTORY, modules_.string());
    veltraApp.shutdown();

    testsupport::LogCapture log;
    ASSERT_TRUE(start({}));
    EXPECT_TRUE(ModuleRegistry::instance().isRegistered(kExampleCommandId));
    EXPECT_TRUE(ModuleRegistry::instance().isRegistered(kExamplePaneId));
    EXPECT_FALSE(log.contains("could not be loaded")) << testing::PrintToString(log.lines());
    veltraApp.shutdown();
    EXPECT_FALSE(ModuleRegistry::instance().isRegistered(kExampleCommandId));
}

}  // namespace windowtest
