// The application record: its single instance, the display name, the quit question and the accessors, with
// and without the services and the main window behind them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "apptestsupport/RecordingWindow.h"
#include "services/AppServices.h"
#include "services/ProjectWorkspace.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/graphs/PreviewSettingsGraph.h"
#include "rendertestsupport/RecordingStatusBar.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using testsupport::LogCapture;

namespace {

// Checks the application record through the global veltraApp, whose members are plain pointers
// that the tests fill with doubles or local objects. Each test sets a pointer, asks the accessor
// that depends on it and sets the pointer back to null before the local object goes out of scope.
// The order matters because the record outlives the tests: a pointer left behind would dangle and
// break the null checks with which other tests begin.
class AnsweringProjectManager : public testdoubles::RecordingProjectManager {
public:
    bool answer = true;
    std::vector<std::string> titles;
    bool confirmCloseProject(const std::string& title) override {
        titles.push_back(title);
        return answer;
    }
};

class WindowDouble : public apptestsupport::RecordingWindow {
public:
    WindowDouble() {
        // The window hands out its own members, so both pointers hold only as long as this object
        // lives.
        givenWorkspace = &workspace;
        givenBar = &bar;
    }
    ProjectWorkspace workspace;
    HeadlessStatusBar bar;
};

}  // namespace

// The count goes up with a second object and down again when it is destroyed; the second one is
// reported but still built, with its own empty service pointers.
TEST(VeltraAppInstance, SecondInstanceIsReportedAndCounted) {
    ASSERT_EQ(VeltraApp::instanceCount(), 1);  // the application object built before main
    LogCapture log;
    {
        VeltraApp second;
        EXPECT_EQ(VeltraApp::instanceCount(), 2);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"Tried to instantiate Veltra application more than once."}));
        EXPECT_EQ(second.changeManager, nullptr);
    }
    EXPECT_EQ(VeltraApp::instanceCount(), 1);
}

TEST(VeltraAppInstance, DisplayNameCarriesTheVersion) { EXPECT_EQ(applicationDisplayName(), "VeltraRender 3.04"); }

// Without a project manager nothing can object and the answer is yes. With one, its answer is
// passed on unchanged. Three calls leave two titles, as the first had nobody to ask.
TEST(VeltraAppQuit, ProjectManagerDecides) {
    VeltraApp& app = veltraApp;
    ASSERT_EQ(app.projectManager, nullptr);
    EXPECT_TRUE(app.canQuit());
    AnsweringProjectManager projects;
    app.projectManager = &projects;
    projects.answer = false;
    EXPECT_FALSE(app.canQuit());
    projects.answer = true;
    EXPECT_TRUE(app.canQuit());
    app.projectManager = nullptr;
    EXPECT_EQ(projects.titles, (std::vector<std::string>{"Exit VeltraRender", "Exit VeltraRender"}));
}

TEST(VeltraAppWindow, WorkspaceAndStatusBarNeedAWindow) {
    VeltraApp& app = veltraApp;
    ASSERT_EQ(app.window, nullptr);
    EXPECT_EQ(app.projectWorkspace(), nullptr);
    EXPECT_EQ(app.statusBar(), nullptr);

    // The status bar is the one in the application's slot, which render and image saving read too.
    testsupport::RecordingStatusBar bar;
    StatusBarComponent* previous = AppServices::setStatusBar(&bar);
    // The window is still null here, so the bar cannot have come from it; the workspace below does
    // need the window.
    EXPECT_EQ(app.statusBar(), &bar);
    WindowDouble window;
    app.window = &window;
    EXPECT_EQ(app.projectWorkspace(), &window.workspace);
    app.window = nullptr;
    AppServices::setStatusBar(previous);
}

class VeltraAppSettingsTest : public nodetypes_test::SceneTest {};

TEST_F(VeltraAppSettingsTest, PreferenceAccessorsReachTheSettingsGraphs) {
    VeltraApp& app = veltraApp;
    // Before the settings graphs are attached the accessors give null, so callers have to be ready
    // for that.
    EXPECT_EQ(app.localPreferences(), nullptr);
    EXPECT_EQ(app.objImportPreferences(), nullptr);
    EXPECT_EQ(app.materialBallMesh(), nullptr);

    ApplicationSettingsGraph settings;
    app.applicationSettings = &settings;
    ASSERT_NE(app.localPreferences(), nullptr);
    EXPECT_EQ(app.localPreferences(), settings.localPreferencesNode());
    EXPECT_EQ(app.localPreferences()->type(), NT_LOCAL_APP_PREFS);
    // The accessors run while this array is being built, so it has to come after the graph is
    // attached. Comparing with findFirstNode shows that they hand out the graph's own nodes and
    // not copies.
    const std::pair<Node*, NodeType> imports[] = {{app.objImportPreferences(), NT_IMPORT_OBJ_PREFS},
                                                  {app.alembicImportPreferences(), NT_IMPORT_ALEMBIC_PREFS},
                                                  {app.vdbImportPreferences(), NT_IMPORT_VDB_PREFS}};
    for (const auto& [node, type] : imports) {
        ASSERT_NE(node, nullptr) << int(type);
        EXPECT_EQ(node->type(), type);
        EXPECT_EQ(node, settings.findFirstNode(type));
    }
    app.applicationSettings = nullptr;

    // Takes up what is logged while the preview graph is in use; its lines are not checked.
    LogCapture quiet;
    PreviewSettingsGraph preview;
    app.previewSettings = &preview;
    // Compared only with the graph's own answer, which may be null; the camera alone is required
    // to exist.
    EXPECT_EQ(app.materialBallMesh(), preview.materialBallMesh());
    EXPECT_EQ(app.previewCamera(), preview.previewCamera());
    EXPECT_NE(app.previewCamera(), nullptr);
    app.previewSettings = nullptr;
}
