// The workspace tests' fixture: the application look-and-feel, test pane modules registered under the built-in
// pane ids with their instance limits (77 to 80; 102 is the real log viewer) and an unlimited one, a test command
// for the toolbars and the commands the panes offer, and a recording body of the customise-toolbar command 71.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Module.h"
#include "app/ModuleRegistry.h"
#include "guitestsupport/GuiTest.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "workspace/GridBase.h"
#include "workspace/WorkPaneComponent.h"
#include "workspace/WorkPaneModule.h"

namespace workspacetest {

using namespace Veltra;

constexpr int32_t kGraphEditor = 77, kInspector = 78, kOutliner = 79, kViewport = 80, kLogViewer = 102;
constexpr int32_t kFreePane = 901;       // no instance limit
constexpr int32_t kToolbarCommand = 902;  // the one item of every test pane's toolbar
constexpr int32_t kPaneCommand = 903;     // offered by every test pane

// What the test modules and the recording command saw, in order.
struct Recorder {
    std::vector<int32_t> refreshed;                        // module ids, per refreshAfterLoad
    std::vector<std::pair<WorkPaneModule*, int32_t>> handled;  // handleCommand calls
    std::vector<WorkPaneComponent*> customised;            // panes given to command 71
};

class TestPaneModule : public WorkPaneModule {
public:
    TestPaneModule(const VeltraModuleInfo& info, Recorder& recorder) : WorkPaneModule(info), recorder_(recorder) {}

    void getCommandIds(juce::Array<int>& ids) override { ids.add(kPaneCommand); }
    void getDefaultToolbarItemIds(juce::Array<int>& ids) override { ids.add(kToolbarCommand); }
    void updateToolbarState() override {}
    void refreshAfterLoad() override { recorder_.refreshed.push_back(moduleId()); }
    void handleCommand(int32_t commandId) override { recorder_.handled.emplace_back(this, commandId); }
    void paint(juce::Graphics& g) override {
        g.fillAll(juce::Colour::fromHSV(static_cast<float>(moduleId() % 7) / 7.0f, 0.35f, 0.45f, 1.0f));
    }

private:
    Recorder& recorder_;
};

class WorkspaceTest : public testsupport::GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A docking tree as text: H or V with "size child" entries, a leaf as its pane's component id or, without
    // one, its module id; a grid whose spacer count is not one fewer than its children shows "!".
    static std::string describeTree(const GridBase* node);

    // The pane hosting a module.
    static WorkPaneComponent* paneOf(WorkPaneModule* module) {
        return module != nullptr ? dynamic_cast<WorkPaneComponent*>(module->getParentComponent()) : nullptr;
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    Recorder recorder;

private:
    std::vector<std::unique_ptr<WorkPaneModuleInfo>> panes_;
    std::vector<std::unique_ptr<VeltraCommandInfo>> commands_;
    std::vector<VeltraModuleInfo*> displaced_;  // built-in descriptors registered again at the end
};

}  // namespace workspacetest
