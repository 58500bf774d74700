// A plug-in that throws in the real window: its pane, whose table throws while it paints, closes, its entry in
// the Windows menu is greyed, and the window goes on.
#include <filesystem>

#include "WindowFixture.h"
#include "app/ModuleRegistry.h"
#include "testsupport/LogCapture.h"
#include "uiapp/VeltraMainComponent.h"
#include "workspace/CWorkPaneModule.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkPaneModule.h"

namespace windowtest {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kThrowingPaneId = 10000601;
constexpr int kWindowsMenuIndex = 4;

class PluginFailure : public WindowTest {
protected:
    void SetUp() override {
        modules_ = files / "modules";
        fs::create_directories(modules_);
        fs::permissions(modules_, fs::perms::owner_all);
        fs::copy_file(VELTRA_TEST_THROWING_PANE_MODULE, modules_ / "throwing_pane.so");
        fs::permissions(modules_ / "throwing_pane.so", fs::perms::owner_all);
        WindowTest::SetUp();
        openWindow();
    }
    std::vector<std::string> startParameters() const override {
        std::vector<std::string> parameters = WindowTest::startParameters();
        parameters.insert(parameters.end(), {"--modules-directory", modules_.string()});
        return parameters;
    }

    // Whether the Windows menu offers the module's entry enabled; false also when it has none.
    bool paneEntryEnabled() {
        juce::PopupMenu menu = window->getMenuForIndex(kWindowsMenuIndex, "Windows");
        std::function<bool(const juce::PopupMenu&)> find = [&](const juce::PopupMenu& level) {
            for (juce::PopupMenu::MenuItemIterator items(level); items.next();) {
                const juce::PopupMenu::Item& item = items.getItem();
                if (item.itemID == kThrowingPaneId) return item.isEnabled;
                if (item.subMenu != nullptr && find(*item.subMenu)) return true;
            }
            return false;
        };
        return find(menu);
    }

    fs::path modules_;
};

}  // namespace

TEST_F(PluginFailure, APaneThatThrowsWhilePaintingClosesAndItsEntryGreys) {
    ASSERT_TRUE(ModuleRegistry::instance().isRegistered(kThrowingPaneId));
    EXPECT_TRUE(paneEntryEnabled());
    ProjectWorkspaceComponent* workspace = window->mainComponent().workspace();
    testsupport::LogCapture log;
    workspace->openFloatingPane(kThrowingPaneId);
    // The table the plug-in made: a disabled module's cleanup, which would destroy it, does not run.
    auto* pane = dynamic_cast<CWorkPaneModule*>(workspace->findModule(kThrowingPaneId));
    ASSERT_NE(pane, nullptr);
    auto* layout = reinterpret_cast<juce::Component*>(pane->layout());
    ASSERT_EQ(layout->getNumChildComponents(), 1);
    const std::unique_ptr<juce::Component> table(layout->getChildComponent(0));
    ASSERT_TRUE(runLoopUntil([&] { return log.contains("Module 'throwing_pane.so': thrown while painting"); }, 20000));
    EXPECT_TRUE(runLoopUntil([&] { return workspace->findModule(kThrowingPaneId) == nullptr; }, 20000))
        << "the pane closed";
    EXPECT_FALSE(paneEntryEnabled());
    EXPECT_TRUE(window->isShowing());
    shot("after");
}

}  // namespace windowtest
