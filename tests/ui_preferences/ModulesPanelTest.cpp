// The modules panel on the real registry with descriptors the tests register: only plug-in modules listed,
// in id order, the details of the selected one, and the chosen folder stored on apply.
#include "PreferencesFixture.h"
#include "app/Module.h"
#include "app/ModuleRegistry.h"
#include "foundation/SystemInfo.h"
#include "preferences/ModuleComponent.h"
#include "preferences/ModuleInfoComponent.h"
#include "preferences/ModuleListModel.h"
#include "widgets/SettingsComponent.h"

namespace prefs_test {
namespace {

using namespace Veltra;

// Puts made-up descriptors into the process-wide module registry, opens the panel on it and
// compares rows and details with what was registered. Tests add their descriptors before calling
// open, and details() reads from the panel that open created. The registry outlives a test, so
// TearDown has to take every descriptor out again. The row counts hold only while no other plug-in
// module is registered in the test process.
class ModulesPanelTest : public PreferencesTest {
protected:
    void TearDown() override {
        // The panel goes first, while the descriptors it shows are still registered; the
        // descriptors themselves are freed later, with the fixture.
        panel.reset();
        for (auto& info : infos) ModuleRegistry::instance().unregisterInfo(*info);
        PreferencesTest::TearDown();
    }
    void add(int32_t id, const char* library, ModuleType type, uint32_t version, const char* name,
             const char* description) {
        auto info = std::make_unique<VeltraModuleInfo>();
        info->id = id;
        info->type = type;
        info->libraryFile = ::FileName(library);
        info->version = version;
        info->name = name;
        info->description = description;
        // The descriptor is filled in completely before the registry sees it.
        ModuleRegistry::instance().registerInfo(*info);
        // Moving the pointer leaves the descriptor at its address, so the object registered above
        // is the one TearDown unregisters, even when the vector grows.
        infos.push_back(std::move(info));
    }
    ModuleComponent& open() {
        panel = std::make_unique<ModuleComponent>();
        showOnDialogBackground(*panel);
        return *panel;
    }
    // Collects the values in the order of the Field enum: name, description, id, type, library,
    // version. It needs a selected module, since panel->details() is null without one.
    std::vector<juce::String> details() {
        std::vector<juce::String> values;
        for (int f = 0; f < ModuleInfoComponent::FIELD_COUNT; ++f)
            values.push_back(panel->details()->value(static_cast<ModuleInfoComponent::Field>(f)));
        return values;
    }

    std::vector<std::unique_ptr<VeltraModuleInfo>> infos;
    std::unique_ptr<ModuleComponent> panel;
};

TEST_F(ModulesPanelTest, ListsOnlyPluginModulesByIdAndShowsTheSelectedOnesDetails) {
    add(10000020, "/opt/veltra/modules/libsky.so", ModuleType::WorkPane, 3040000, "Sky pane", "Draws the sky");
    // Has no library file and the built-in version. Its id is the lowest of the three, so if it
    // were listed it would take row 0 and shift the others.
    add(9999990, "", ModuleType::Command, kBuiltInModuleVersion, "Built-in", "Not listed");
    // Registered last but expected first, which shows that the order comes from the id and not
    // from registration.
    add(10000010, "/opt/veltra/modules/libbake.so", ModuleType::Command, 2010003, "Bake", "Bakes maps");
    ModuleComponent& component = open();
    ASSERT_EQ(component.list().getModel()->getNumRows(), 2);
    EXPECT_EQ(component.listModel().moduleIdAt(0), 10000010);
    EXPECT_EQ(component.listModel().moduleIdAt(1), 10000020);
    // The first row is selected without a click.
    EXPECT_EQ(component.list().getSelectedRow(), 0);
    ASSERT_NE(component.details(), nullptr);
    EXPECT_EQ(details(), (std::vector<juce::String>{"Bake", "Bakes maps", "10000010", "command module",
                                                    "/opt/veltra/modules/libbake.so",
                                                    juce::String(versionString(2010003).c_str())}));
    screenshot();

    // A click on the other row replaces all six values.
    const juce::Rectangle<int> row = component.list().getRowPosition(1, true);
    click(component.list(), row.getX() + 10.0f, row.getCentreY());
    EXPECT_EQ(component.list().getSelectedRow(), 1);
    // The version is spelled out here, so a change in its format is noticed; the check above
    // builds its text with versionString and would change along with it.
    EXPECT_EQ(details(), (std::vector<juce::String>{"Sky pane", "Draws the sky", "10000020", "work pane module",
                                                    "/opt/veltra/modules/libsky.so", "3.04 - 3040000"}));
}

TEST_F(ModulesPanelTest, WithoutPluginModulesTheListIsEmptyAndThereAreNoDetails) {
    add(9999991, "", ModuleType::WorkPane, kBuiltInModuleVersion, "Built-in pane", "");
    ModuleComponent& component = open();
    EXPECT_EQ(component.list().getModel()->getNumRows(), 0);
    // With no row to select, the details component is not created at all, and so its labels are
    // missing too.
    EXPECT_EQ(component.details(), nullptr);
    EXPECT_EQ(label(component, "Name:"), nullptr);
}

TEST_F(ModulesPanelTest, TheFolderButtonChoosesAFolderAndACancelChangesNothing) {
    ModuleComponent& component = open();
    EXPECT_TRUE(component.folderField().isReadOnly());
    const juce::File chosen = juce::File::getSpecialLocation(juce::File::tempDirectory);
    // Set before the click, because the chooser answers while the click is being handled.
    chooser.answer = ::FileName(chosen.getFullPathName().toStdString());
    click(component.folderButton(), 5, 5);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Choose module directory");
    EXPECT_EQ(chooser.requests[0].mode, VeltraFileChooserRequest::DIRECTORY);
    EXPECT_EQ(component.folderField().getText(), chosen.getFullPathName());
    EXPECT_EQ(component.moduleFolder(), chosen);

    // An empty file name stands for a cancelled chooser.
    chooser.answer = ::FileName();
    click(component.folderButton(), 5, 5);
    ASSERT_EQ(chooser.requests.size(), 2u);
    // The second request opens at the folder chosen a moment ago, although nothing has been
    // applied yet.
    EXPECT_EQ(chooser.requests[1].start.getFullString(), chosen.getFullPathName().toStdString());
    EXPECT_EQ(component.folderField().getText(), chosen.getFullPathName());
}

}  // namespace
}  // namespace prefs_test
