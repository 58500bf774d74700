// The main window's live layout outlasts the window: what one window leaves (a pane undocked into a window of
// its own, a pane split, the sizes the grid gave the rest) the next window of the run after it finds again from
// the window layout file; a file that does not read leaves the default layout with one log line.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "app/VeltraApp.h"
#include "testsupport/LogCapture.h"
#include "uiapp/VeltraMainComponent.h"
#include "workspace/BuiltInPanes.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkPaneComponent.h"
#include "workspace/WorkPaneModule.h"
#include "workspace/WorkspaceGridLayout.h"
#include "workspace/WorkspaceWindow.h"

namespace windowtest {

namespace {

namespace fs = std::filesystem;

// Where every docked pane lies in the workspace (by module id, in search order) and the content size of every
// undocked window.
struct Arrangement {
    std::vector<std::pair<int32_t, juce::Rectangle<int>>> docked;
    std::vector<juce::Rectangle<int>> undocked;
    bool operator==(const Arrangement&) const = default;
};

class WindowLayoutKept : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        openWindow();
        veltraApp.windowLayoutFile = FileName(file().string());
    }
    void TearDown() override {
        veltraApp.windowLayoutFile = FileName();
        WindowTest::TearDown();
    }

    fs::path file() const { return files.path() / "config" / "VeltraRender" / "windowLayout.vll"; }
    ProjectWorkspaceComponent& workspace() const { return *window->mainComponent().workspace(); }
    WorkPaneComponent* pane(int32_t id) const {
        WorkPaneModule* module = workspace().findModule(id);
        return module != nullptr ? module->findParentComponentOfClass<WorkPaneComponent>() : nullptr;
    }

    Arrangement arrangement() const {
        Arrangement result;
        for (int32_t id : {kNodeGraphEditorPaneId, kNodeInspectorPaneId, kSceneOutlinerPaneId, kRenderViewportPaneId,
                           kLogViewerPaneId}) {
            std::vector<WorkPaneModule*> modules;
            workspace().findModules(id, modules);
            for (WorkPaneModule* module : modules) {
                auto* holder = module->findParentComponentOfClass<WorkPaneComponent>();
                if (holder != nullptr && workspace().isPaneDocked(holder))
                    result.docked.emplace_back(id, workspace().getLocalArea(holder, holder->getLocalBounds()));
            }
        }
        for (const RefPtr<WorkspaceWindow>& undocked : workspace().windows())
            result.undocked.push_back(undocked->layout()->getLocalBounds());
        return result;
    }

    // The window closes and a new one opens with the default layout, as at the next start.
    void reopenWindow() {
        closeWindow();
        openWindow();
    }
};

TEST_F(WindowLayoutKept, PanesTheirSizesAndUndockedWindowsComeBackInTheNextWindow) {
    // The first window finds no file and keeps the default layout.
    testsupport::LogCapture quiet;
    veltraApp.restoreWindowLayout();
    EXPECT_FALSE(quiet.contains("window layout"));
    const Arrangement defaults = arrangement();
    ASSERT_EQ(defaults.docked.size(), 4u);

    WorkPaneComponent* outliner = pane(kSceneOutlinerPaneId);
    WorkPaneComponent* editor = pane(kNodeGraphEditorPaneId);
    ASSERT_NE(outliner, nullptr);
    ASSERT_NE(editor, nullptr);
    workspace().handlePaneMenuResult(outliner, kPaneUndock);
    workspace().handlePaneMenuResult(editor, kPaneHorizontalSplit);
    runLoopFor(50);
    const Arrangement left = arrangement();
    ASSERT_EQ(left.docked.size(), 4u);
    ASSERT_EQ(left.undocked.size(), 1u);
    ASSERT_NE(left, defaults);
    shot("layout-left");
    EXPECT_TRUE(veltraApp.keepWindowLayout());
    ASSERT_TRUE(fs::is_regular_file(file()));

    reopenWindow();
    EXPECT_EQ(arrangement(), defaults);
    veltraApp.restoreWindowLayout();
    // The window manager of the test display lays every window out over the whole screen once it gets to it,
    // which on a loaded machine falls before or after any moment of the test: the undocked window's size is
    // the one the program gives it, taken in the same turn of the message loop as it was written above and as
    // it is read here.
    EXPECT_EQ(arrangement().undocked, left.undocked);
    runLoopFor(50);
    EXPECT_EQ(arrangement().docked, left.docked);
    EXPECT_EQ(arrangement().undocked.size(), 1u);
    shot("layout-restored");
}

TEST_F(WindowLayoutKept, AFileThatDoesNotReadLeavesTheDefaultLayoutWithOneLogLine) {
    const Arrangement defaults = arrangement();
    const std::string pane = "<gridType>1</gridType><workPane><pluginId>%d</pluginId>"
                             "<toolbarPlacement>1</toolbarPlacement></workPane>";
    const auto layoutWith = [&](int pluginId) {
        std::string leaf = pane;
        leaf.replace(leaf.find("%d"), 2, std::to_string(pluginId));
        return "<workspace><veltraVersion>3040000</veltraVersion><layoutGrid><gridType>3</gridType>"
               "<isHorizontal>true</isHorizontal><children><child><relativeSize>1</relativeSize><childData>" +
               leaf + "</childData></child></children></layoutGrid><undockedPanes/></workspace>";
    };
    struct Case {
        const char* what;
        std::string text;  // empty: a folder in the file's place
        const char* reason;
    } cases[] = {
        {"cut short", layoutWith(kSceneOutlinerPaneId).substr(0, 120), "failed to parse the layout file"},
        {"a pane of no loaded module", layoutWith(10999999), "module with id 10999999 was not loaded"},
        {"no workspace", "<layout/>", "failed to find the workspace node"},
        {"a folder", "", "not a regular file"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(file());
        fs::create_directories(file().parent_path());
        if (test.text.empty())
            fs::create_directory(file());
        else
            std::ofstream(file()) << test.text;
        reopenWindow();
        testsupport::LogCapture log;
        veltraApp.restoreWindowLayout();
        runLoopFor(20);
        EXPECT_EQ(arrangement(), defaults);
        std::vector<std::string> lines;
        for (const std::string& line : log.lines())
            if (line.find("layout") != std::string::npos || line.find("deserialize") != std::string::npos ||
                line.find("module") != std::string::npos)
                lines.push_back(line);
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? std::string() : lines.back());
        EXPECT_NE(lines[0].find("The window layout '" + file().string() + "' could not be read ("), std::string::npos)
            << lines[0];
        EXPECT_NE(lines[0].find(test.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("); the default layout is used."), std::string::npos) << lines[0];
    }
    // The layout of this window replaces the damaged file at quit.
    fs::remove_all(file());
    EXPECT_TRUE(veltraApp.keepWindowLayout());
    reopenWindow();
    testsupport::LogCapture log;
    veltraApp.restoreWindowLayout();
    EXPECT_FALSE(log.contains("could not be read"));
    EXPECT_EQ(arrangement(), defaults);
}

}  // namespace

}  // namespace windowtest
