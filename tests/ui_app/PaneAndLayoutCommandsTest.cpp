// The inspect, pane and layout commands on the real workspace: what the inspect commands select, the panes'
// instance limits, maximising and restoring a pane, and layout files saved, loaded and refused.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "app/VeltraApp.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/Project.h"
#include "nodes/NodePin.h"
#include "render/target/RenderTarget.h"
#include "testsupport/LogCapture.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkPaneComponent.h"
#include "workspace/WorkPaneModule.h"

namespace commandtest {

namespace {

class PaneAndLayoutCommands : public CommandTest {
protected:
    // Every pane's bounds within the workspace, in search order of the built-in pane ids.
    std::vector<juce::Rectangle<int>> paneBounds() const {
        std::vector<juce::Rectangle<int>> bounds;
        for (int32_t id : {77, 78, 79, 80, 102}) {
            std::vector<WorkPaneModule*> modules;
            workspace->findModules(id, modules);
            for (WorkPaneModule* module : modules)
                bounds.push_back(workspace->getLocalArea(module, module->getLocalBounds()));
        }
        return bounds;
    }
    size_t paneCount(int32_t id) const {
        std::vector<WorkPaneModule*> modules;
        workspace->findModules(id, modules);
        return modules.size();
    }
    FileName file(const std::string& name) const { return FileName((files.path() / name).string()); }
};

TEST_F(PaneAndLayoutCommands, TheInspectCommandsSelectTheRenderedInputOrItsEmptyPin) {
    ChangeManager& changes = *AppServices::changeManager();
    RenderTarget& target = *veltraApp.renderTarget;
    EXPECT_TRUE(run(49));
    ASSERT_EQ(changes.selectedItemCount(), 1u);
    EXPECT_TRUE(changes.isItemSelected(target.renderTargetNode()));

    Node* camera = target.cameraNode();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(run(50));
    EXPECT_TRUE(changes.isItemSelected(camera));

    // A camera inside graphs that cannot be inspected (scripted graphs outside the script developer mode): the
    // outermost of them is selected.
    NodeGraph& scene = *AppServices::projectManager()->currentProject()->sceneGraph();
    NodeGraph* outer = scene.createGraph(GT_SCRIPTED, 0, "outer", false, {0, 0});
    ASSERT_NE(outer, nullptr);
    NodeGraph* inner = outer->createGraph(GT_SCRIPTED, 0, "inner", false, {0, 0});
    ASSERT_NE(inner, nullptr);
    ASSERT_FALSE(outer->isInspectable());
    Node* hidden = inner->createNode(NT_CAM_THINLENS, 0, "hidden camera", false, true, {0, 0});
    Node* innerOut = inner->createNode(NT_OUT_CAMERA, 0, "camera out", false, true, {0, 0});
    innerOut->pin(P_INPUT)->connectTo(hidden, 3);
    Node* outerOut = outer->createNode(NT_OUT_CAMERA, 0, "camera out", false, true, {0, 0});
    // A graph feeds pins through its output linkers.
    outerOut->pin(P_INPUT)->connectTo(innerOut, 3);
    target.renderTargetNode()->pin(P_CAMERA)->connectTo(outerOut, 4);
    ASSERT_TRUE(runLoopUntil([&] { return target.cameraNode() == hidden; }, 5000)) << "the hidden camera renders";
    EXPECT_TRUE(run(50));
    EXPECT_TRUE(changes.isItemSelected(outer));
    EXPECT_EQ(changes.selectedItemCount(), 1u);

    // An empty camera input: its pin is selected instead.
    NodePin* cameraPin = target.renderTargetNode()->pin(P_CAMERA);
    ASSERT_NE(cameraPin, nullptr);
    cameraPin->connectTo(nullptr, 4);
    ASSERT_TRUE(runLoopUntil([&] { return target.cameraNode() == nullptr; }, 5000));
    EXPECT_TRUE(run(50));
    EXPECT_TRUE(changes.isPinSelected(cameraPin));
    EXPECT_EQ(changes.selectedItemCount(), 0u);
    screenshot("inspect-pin");
}

TEST_F(PaneAndLayoutCommands, ThePaneCommandsKeepToTheInstanceLimits) {
    testsupport::LogCapture log;
    EXPECT_FALSE(run(91)) << "one node inspector is open";
    EXPECT_TRUE(log.contains("cannot create a work pane module for id 78"));
    const size_t editors = paneCount(77);
    for (size_t i = editors; i < 4; ++i) EXPECT_TRUE(run(90));
    EXPECT_EQ(paneCount(77), 4u);
    EXPECT_FALSE(run(90)) << "a fifth graph editor";
    EXPECT_TRUE(run(27));
    EXPECT_FALSE(run(27)) << "one log viewer";
    screenshot("floating-panes");
}

TEST_F(PaneAndLayoutCommands, MaximiseTwiceGivesBackTheGrid) {
    const std::vector<juce::Rectangle<int>> before = paneBounds();
    WorkPaneModule* editor = workspace->findModule(77);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(runFor(72, editor));
    EXPECT_EQ(workspace->getLocalArea(editor, editor->getLocalBounds()).getWidth() > before.front().getWidth(), true);
    screenshot("maximised");
    EXPECT_TRUE(runFor(72, editor));
    EXPECT_EQ(paneBounds(), before);
    EXPECT_FALSE(runFor(72, host.get())) << "outside a pane";
}

TEST_F(PaneAndLayoutCommands, LayoutFilesAreSavedLoadedAndRefused) {
    Node& preferences = *veltraApp.localPreferences();
    preferences.setAttributeValue(A_WORKSPACE_LAYOUTS_DIR, std::string());
    const std::vector<juce::Rectangle<int>> before = paneBounds();

    // Saved, then the layout changes, then loaded back.
    chooser.answers.push_back(file("mine.vll"));
    EXPECT_TRUE(run(95));
    ASSERT_TRUE(std::filesystem::exists(files.path() / "mine.vll"));
    WorkPaneModule* editor = workspace->findModule(77);
    ASSERT_NE(editor, nullptr);
    runFor(72, editor);
    chooser.answers.push_back(file("mine.vll"));
    EXPECT_TRUE(run(96));
    EXPECT_EQ(paneBounds(), before);
    EXPECT_EQ(preferences.getAttributeValue<std::string>(A_WORKSPACE_LAYOUTS_DIR), files.path().string())
        << "the empty folder preference took the file's folder";

    // A second load from elsewhere leaves it; a file that is no layout is refused.
    std::filesystem::create_directories(files.path() / "other");
    std::ofstream(files.path() / "other" / "broken.vll") << "this is not XML";
    chooser.answers.push_back(file("other/broken.vll"));
    EXPECT_TRUE(run(96));
    const std::vector<std::string> boxes = messageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Invalid layout file: Failed to parse layout file.");
    EXPECT_EQ(paneBounds(), before);
    EXPECT_EQ(preferences.getAttributeValue<std::string>(A_WORKSPACE_LAYOUTS_DIR), files.path().string());

    // The default layout goes into the folder; a reset builds from it.
    EXPECT_TRUE(run(97));
    EXPECT_TRUE(std::filesystem::exists(files.path() / "default.vll"));
    EXPECT_TRUE(run(94));
    EXPECT_EQ(paneBounds(), before);
    EXPECT_TRUE(run(114));
    EXPECT_EQ(window.layoutScans, 1);
    screenshot("layout");
}

}  // namespace

}  // namespace commandtest
