// Keys pressed in the main window go through the desktop's router: to the pane under the mouse before the window,
// unmapped keys travel on, and a pane that closed is no longer asked.
#include "WindowFixture.h"
#include "app/CommandBodyTable.h"
#include "app/VeltraApp.h"
#include "uiapp/VeltraMainComponent.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "widgets/StatusBarView.h"
#include "workspace/WorkPaneComponent.h"
#include "workspace/WorkPaneModule.h"

namespace windowtest {

namespace {

constexpr int32_t kDelete = 15;  // handled by the graph editor pane and by the window

class Routing : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // F9 is mapped to the delete command alone.
        veltraApp.shortcutRouter = nullptr;
        router = std::make_unique<DesktopShortcutRouter>();
        router->buildMappings({{kDelete, KeyPress(KeyPress::kF1 + 8)}});
        veltraApp.shortcutRouter = router.get();
        CommandBodyTable::instance().install(kDelete, [this](CommandParameters& parameters) {
            const auto found = parameters.values.find(CommandParameters::kComponent);
            runs.push_back(found != parameters.values.end() ? std::any_cast<juce::Component*>(found->second) : nullptr);
            return true;
        });
        openWindow();
    }

    std::vector<juce::Component*> runs;  // the pane each run was for; null for the window's
};

}  // namespace

TEST_F(Routing, ThePaneUnderTheMouseBeforeTheWindow) {
    ProjectWorkspaceComponent* workspace = window->mainComponent().workspace();
    WorkPaneModule* editor = workspace->findModule(77);
    ASSERT_NE(editor, nullptr);
    move(*editor, editor->getWidth() / 2.0f, editor->getHeight() / 2.0f);
    pressKey(juce::KeyPress(juce::KeyPress::F9Key));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], editor);

    StatusBarView& bar = window->mainComponent().statusBar();
    move(bar, bar.getWidth() / 2.0f, bar.getHeight() / 2.0f);
    pressKey(juce::KeyPress(juce::KeyPress::F9Key));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], nullptr) << "the window's own run";

    EXPECT_FALSE(router->keyPressed(juce::KeyPress(juce::KeyPress::F9Key, juce::ModifierKeys::shiftModifier, 0), window))
        << "other modifiers: no mapping";
    EXPECT_FALSE(router->keyPressed(juce::KeyPress(juce::KeyPress::F12Key), window));
    EXPECT_EQ(runs.size(), 2u);
    shot("routed");
}

TEST_F(Routing, AClosedPaneIsNotAskedAgain) {
    ProjectWorkspaceComponent* workspace = window->mainComponent().workspace();
    WorkPaneModule* editor = workspace->findModule(77);
    ASSERT_NE(editor, nullptr);
    const juce::Rectangle<int> where = window->getLocalArea(editor, editor->getLocalBounds());
    auto* pane = editor->findParentComponentOfClass<WorkPaneComponent>();
    ASSERT_NE(pane, nullptr);
    workspace->handlePaneMenuResult(pane, kPaneClose);
    runLoopFor(20);
    EXPECT_EQ(workspace->findModule(77), nullptr);
    move(*window, static_cast<float>(where.getCentreX()), static_cast<float>(where.getCentreY()));
    pressKey(juce::KeyPress(juce::KeyPress::F9Key));
    for (juce::Component* run : runs) EXPECT_NE(run, static_cast<juce::Component*>(editor));
}

}  // namespace windowtest
