// The preferences dialog through the "Show preferences" command of a run with a window, on a real application
// settings graph: its size, tabs and closed import panels, Escape storing and evaluating nothing, Ok
// evaluating the local preferences twice and no import node, the edit-before-loading toggle stored, and Ok
// keeping the preferences in their file with the modules folder chosen on its tab.
#include <filesystem>
#include <functional>

#include "PanelFixture.h"
#include "PreferencesFixture.h"
#include "app/CommandBodyTable.h"
#include "app/VeltraApp.h"
#include "preferences/ModuleComponent.h"
#include "preferences/PreferencePanelComponent.h"
#include "preferences/PreferencesTabComponent.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/CollapsiblePanel.h"
#include "widgets/CollapsiblePanelStack.h"
#include "testsupport/TempDir.h"
#include "widgets/SettingsComponent.h"
#include "workspace/DesktopServices.h"

namespace prefs_test {
namespace {

using namespace Veltra;

class PreferencesDialog : public PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        previousSettings_ = veltraApp.applicationSettings;
        veltraApp.applicationSettings = graph.get();
        installDesktopServices();
        for (Node* node : importNodes()) {
            node->evaluate(false, false);
            node->attributes().clearChangedFlags();
        }
    }
    void TearDown() override {
        removeDesktopServices();
        veltraApp.applicationSettings = previousSettings_;
        PreferencesTest::TearDown();
    }

    std::vector<Node*> importNodes() {
        return {veltraApp.objImportPreferences(), veltraApp.alembicImportPreferences(),
                veltraApp.vdbImportPreferences()};
    }

    // Runs command 8; the action runs once the modal dialog has shown and stays where the window manager
    // put it. A dialog still open after a while is closed.
    bool runCommand(const std::function<void(juce::DialogWindow&, PreferencePanelComponent&)>& action) {
        watcher.action = action;
        watcher.acted = false;
        watcher.stable = watcher.ticks = 0;
        watcher.startTimer(50);
        const CommandBodyTable::Body* body = CommandBodyTable::instance().find(8);
        EXPECT_NE(body, nullptr);
        CommandParameters parameters;
        const bool result = body != nullptr && (*body)(parameters);
        watcher.stopTimer();
        EXPECT_TRUE(watcher.acted) << "the dialog did not show";
        return result;
    }

    // A click on the tab bar's free end, so that the window system gives the dialog the keyboard.
    void activate(PreferencePanelComponent& panel) {
        PreferencesTabComponent& tabs = panel.tabs();
        clickWhenUnderPointer(tabs, tabs.getWidth() - 10.0f, 12.0f);
    }

    // A click on the dialog's Ok button.
    void pressOk(PreferencePanelComponent& panel) {
        auto* settings = dynamic_cast<SettingsComponent*>(panel.getParentComponent());
        ASSERT_NE(settings, nullptr);
        juce::TextButton& ok = settings->getOkButton();
        clickWhenUnderPointer(ok, ok.getWidth() / 2.0f, ok.getHeight() / 2.0f);
    }

    struct Watcher : juce::Timer {
        std::function<void(juce::DialogWindow&, PreferencePanelComponent&)> action;
        juce::Rectangle<int> placed;
        int stable = 0, ticks = 0;
        bool acted = false;
        void timerCallback() override {
            auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
            if (++ticks > 200 && dialog != nullptr) dialog->exitModalState(0);
            if (acted || dialog == nullptr || !dialog->isShowing() || dialog->getPeer() == nullptr) return;
            const juce::Rectangle<int> now = dialog->getScreenBounds();
            stable = now == placed ? stable + 1 : 0;
            placed = now;
            if (stable < 3) return;
            acted = true;
            auto* settings = dynamic_cast<SettingsComponent*>(dialog->getContentComponent());
            auto* panel = settings != nullptr ? dynamic_cast<PreferencePanelComponent*>(settings->getContent())
                                              : nullptr;
            if (panel != nullptr) action(*dialog, *panel);
            else dialog->exitModalState(0);
        }
    } watcher;

private:
    ApplicationSettingsGraph* previousSettings_ = nullptr;
};

TEST_F(PreferencesDialog, EscapeShowsEveryTabAndAppliesNothing) {
    prefstest::EvaluationCounter local(changes, &preferences());
    std::vector<std::unique_ptr<prefstest::EvaluationCounter>> imports;
    for (Node* node : importNodes()) imports.push_back(std::make_unique<prefstest::EvaluationCounter>(changes, node));

    const bool result = runCommand([this](juce::DialogWindow& dialog, PreferencePanelComponent& panel) {
        EXPECT_EQ(dialog.getName(), "Preferences");
        EXPECT_TRUE(dialog.isResizable());
        EXPECT_FALSE(dialog.isAlwaysOnTop());
        // The window manager may have grown the resizable dialog; its first size is its least.
        juce::ComponentBoundsConstrainer* limits = dialog.getConstrainer();
        ASSERT_NE(limits, nullptr);
        EXPECT_EQ(limits->getMinimumWidth() - (dialog.getWidth() - panel.getWidth()), 640);
        EXPECT_EQ(limits->getMinimumHeight() - (dialog.getHeight() - panel.getHeight()), 644);
        PreferencesTabComponent& tabs = panel.tabs();
        EXPECT_EQ(tabs.getCurrentTabIndex(), 0);
        EXPECT_EQ(tabs.getTabNames(),
                  juce::StringArray({"Application", "Controls", "Devices", "Out-of-core", "Import", "Modules", "Export"}));
        EXPECT_EQ(tabs.getTabbedButtonBar().getHeight(), 24);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(tabs.getTabBackgroundColour(i), juce::Colour(0xff454545)) << i;
        EXPECT_EQ(pixel(tabs, tabs.getWidth() - 4, 4), juce::Colour(0xff252525));
        for (int i = 0; i < 3; ++i) {
            // The toggle comes first in the stack.
            ASSERT_NE(panel.importStack().getPanel(i + 1), nullptr) << i;
            EXPECT_FALSE(panel.importStack().getPanel(i + 1)->isOpen()) << i;
        }
        const char* names[] = {"application", "controls", "devices", "out-of-core", "import", "modules", "export"};
        for (int i = 0; i < 7; ++i) {
            tabs.setCurrentTabIndex(i, true);
            runLoopFor(100);
            screenshotOf(dialog, names[i]);
        }
        activate(panel);
        typeSystemKey(juce::KeyPress(juce::KeyPress::escapeKey));
    });
    EXPECT_TRUE(result);
    EXPECT_FALSE(anyAttributeChanged());
    EXPECT_EQ(local.count, 0);
    for (auto& counter : imports) EXPECT_EQ(counter->count, 0);
}

// Each tab, one row of the table the dialog's tab bar is, painted: no label, toggle or cell of the application's
// look had to cut its text.
TEST_F(PreferencesDialog, NoTabCutsATextOfItsLabels) {
    runCommand([this](juce::DialogWindow& dialog, PreferencePanelComponent& panel) {
        PreferencesTabComponent& tabs = panel.tabs();
        AppLookAndFeel& look = getAppLookAndFeel();
        for (int i = 0; i < tabs.getNumTabs(); ++i) {
            const juce::String name = tabs.getTabNames()[i];
            tabs.setCurrentTabIndex(i, true);
            runLoopFor(50);
            look.clearCutTexts();
            screenshotOf(dialog, ("uncut-" + name.toLowerCase()).toStdString());
            EXPECT_TRUE(look.cutTexts().isEmpty()) << name << ": " << look.cutTexts().joinIntoString(", ");
        }
        dialog.exitModalState(0);
    });
}

TEST_F(PreferencesDialog, TheContentIsAsWideAsTheDialogAndAsHighAsTheLargestPageWithTheTabBar) {
    PreferencePanelComponent panel;
    EXPECT_EQ(panel.getWidth(), 640);
    EXPECT_EQ(panel.getHeight(), 644);
    EXPECT_EQ(panel.getNumChildComponents(), 1);
}

TEST_F(PreferencesDialog, OkWithoutAnEditStoresTheSameValuesAndEvaluatesNoImportNode) {
    prefstest::EvaluationCounter local(changes, &preferences());
    std::vector<std::unique_ptr<prefstest::EvaluationCounter>> imports;
    for (Node* node : importNodes()) imports.push_back(std::make_unique<prefstest::EvaluationCounter>(changes, node));
    const bool result = runCommand([this](juce::DialogWindow&, PreferencePanelComponent& panel) {
        activate(panel);
        pressOk(panel);
    });
    EXPECT_TRUE(result);
    // Both evaluations of the local preferences find a clean node: nothing runs.
    EXPECT_EQ(local.count, 0);
    for (auto& counter : imports) EXPECT_EQ(counter->count, 0);
    EXPECT_FALSE(anyAttributeChanged());
}

TEST_F(PreferencesDialog, UntickingTheStoredEditToggleStoresFalseAfterTheSecondEvaluation) {
    preferences().setAttributeValue(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY, true);
    // A device selection from another machine: the devices page stores this machine's (none), so the
    // out-of-core page's evaluation runs, and the toggle written after it needs the second one.
    preferences().attributes().attribute(A_ACTIVE_RENDER_DEVICES_LIST).setIntArray(
        RefPtr<ConstRefArray<int>>(new ConstRefArray<int>({0})));
    preferences().evaluate(false, false);
    settle();
    prefstest::EvaluationCounter local(changes, &preferences());
    std::vector<std::unique_ptr<prefstest::EvaluationCounter>> imports;
    for (Node* node : importNodes()) imports.push_back(std::make_unique<prefstest::EvaluationCounter>(changes, node));
    const bool result = runCommand([this](juce::DialogWindow&, PreferencePanelComponent& panel) {
        panel.tabs().setCurrentTabIndex(4, true);
        runLoopFor(100);
        juce::ToggleButton& toggle = panel.editBeforeLoadingToggle();
        EXPECT_TRUE(toggle.getToggleState());
        activate(panel);
        clickWhenUnderPointer(toggle, 10.0f, toggle.getHeight() / 2.0f);
        EXPECT_FALSE(toggle.getToggleState()) << "the click reached the toggle";
        pressOk(panel);
    });
    EXPECT_TRUE(result);
    EXPECT_FALSE(preferences().getAttributeValue<bool>(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY));
    EXPECT_EQ(local.count, 2);
    for (auto& counter : imports) EXPECT_EQ(counter->count, 0);
    // Evaluated last, the node keeps no changed flag.
    EXPECT_FALSE(anyAttributeChanged());
}

TEST_F(PreferencesDialog, OkKeepsThePreferencesInTheirFileWithTheChosenModulesFolder) {
    testsupport::TempDir folder;
    const std::filesystem::path modules = folder.path() / "modules";
    std::filesystem::create_directories(modules);
    const FileName file((folder.path() / "VeltraRender" / "preferences.xml").string());
    const FileName previousFile = std::exchange(veltraApp.preferencesFile, file);
    ChooserDouble chooser;
    chooser.answer = FileName(modules.string());
    VeltraFileChooser* previousChooser = setVeltraFileChooser(&chooser);
    const bool result = runCommand([this](juce::DialogWindow&, PreferencePanelComponent& panel) {
        panel.tabs().setCurrentTabIndex(5, true);
        runLoopFor(100);
        juce::Button& browse = panel.modulesPage().folderButton();
        activate(panel);
        clickWhenUnderPointer(browse, browse.getWidth() / 2.0f, browse.getHeight() / 2.0f);
        screenshotOf(*panel.getTopLevelComponent(), "modules");
        pressOk(panel);
    });
    setVeltraFileChooser(previousChooser);
    veltraApp.preferencesFile = previousFile;
    EXPECT_TRUE(result);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].mode, VeltraFileChooserRequest::DIRECTORY);
    EXPECT_EQ(preferences().getAttributeValue<std::string>(A_MODULES_DIRECTORY), modules.string());
    const std::string kept = testsupport::readFileBytes(file.getFullString());
    EXPECT_NE(kept.find("<attr name='modulesDirectory' type='10'>" + modules.string() + "</attr>"), std::string::npos)
        << kept;
}

}  // namespace
}  // namespace prefs_test
