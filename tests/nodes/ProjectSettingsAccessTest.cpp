// What the render core reads of the application's services: the project's settings nodes (reported when a
// project has none) and the status-bar slot.
#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "services/AppServices.h"
#include "services/StatusBar.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

TEST(ProjectSettingsAccess, AProjectWithoutTheNodesReportsEachRequest) {
    testdoubles::RecordingProject project;
    // Calling through the base reference reaches the accessors as a caller that knows only Project
    // does.
    Project& asProject = project;
    testsupport::LogCapture log;
    EXPECT_EQ(asProject.projectSettings(), nullptr);
    EXPECT_EQ(asProject.previewRenderTarget(), nullptr);
    EXPECT_EQ(log.count("Could not find project settings node!!!"), 1);
    EXPECT_EQ(log.count("Could not find preview render target node!!!"), 1);

    auto* node = reinterpret_cast<Node*>(&project);  // identity only, never used
    project.previewRenderTargetNode = node;
    log.clear();
    EXPECT_EQ(asProject.previewRenderTarget(), node);
    EXPECT_TRUE(log.lines().empty());
    // The request that found null and the one that found the node both count, while only the first
    // was logged.
    EXPECT_EQ(project.previewRenderTargetRequests, 2);
}

TEST(StatusBarSlot, IsEmptyWithoutAWindowAndHoldsTheInstalledBar) {
    EXPECT_EQ(AppServices::statusBar(), nullptr);
    HeadlessStatusBar bar;
    // Installing returns the previous occupant, null here and the bar on the last call. The slot
    // outlives the test, so it has to be emptied before the local bar is destroyed.
    EXPECT_EQ(AppServices::setStatusBar(&bar), nullptr);
    EXPECT_EQ(AppServices::statusBar(), &bar);
    EXPECT_EQ(AppServices::setStatusBar(nullptr), &bar);
}

TEST(ProgressBarItem, KeepsTheTextAndABusyFraction) {
    ProgressBarItem item;
    // A negative fraction must come back negative, not clamped to zero.
    item.setProgress("Compiling scene", -1.0);
    EXPECT_EQ(item.text(), "Compiling scene");
    EXPECT_LT(item.progress(), 0.0);
}

}  // namespace
