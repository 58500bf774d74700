// Docking by drag and drop with real drags under the window system: the outliner's handle dragged over the
// render viewport of the default layout gives the seven zones in order with their areas, the bands from G's
// edges and the nearest centre in the middle choose among them, and each drop leaves the expected tree; a drop
// on a pane's own zones changes nothing, the only pane of an undocked window docks and its window closes, and a
// layout with a maximised pane neither highlights nor takes a drop.
#include <string>
#include <vector>

#include "WorkspaceFixture.h"
#include "workspace/InternalGrid.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkPaneManipulator.h"
#include "workspace/WorkPaneTitleComponent.h"
#include "workspace/WorkspaceGridLayout.h"
#include "workspace/WorkspaceWindow.h"

namespace workspacetest {
namespace {

class DockingDrop : public WorkspaceTest {
protected:
    void TearDown() override {
        workspace.reset();
        runLoopFor(20);
        WorkspaceTest::TearDown();
    }

    ProjectWorkspaceComponent& makeWorkspace() {
        workspace = std::make_unique<ProjectWorkspaceComponent>();
        show(*workspace, 1000, 600);
        return *workspace;
    }
    WorkPaneComponent* pane(int32_t moduleId) const { return paneOf(workspace->findModule(moduleId)); }
    WorkspaceGridLayout& docked() const { return workspace->dockedLayout(); }
    std::string tree() const { return describeTree(docked().root()); }

    // Whether the pane lies in an undocked window rather than in the workspace's own.
    bool isUndocked(WorkPaneComponent& dragged) const {
        return dragged.getTopLevelComponent() != workspace->getTopLevelComponent();
    }

    // Presses the pane's handle and drags it past the threshold to the first point (workspace coordinates),
    // then through the others; the events go to the window holding the pane.
    //
    // The window manager of the test display lays every normal window out over the whole screen and keeps it
    // there, whatever the program asks (the toolkit keeps the bounds it asked for until the manager next
    // configures the window, and so can believe for a while that a window lies elsewhere). An undocked window
    // therefore covers the workspace's window wholly once the press has brought it to the front, and a drop on
    // the workspace would fall on the undocked window. Once such a drag has begun, the workspace's window comes
    // to the front, where the drop then finds it, as it finds a workspace lying beside the undocked window on a
    // desktop.
    void startDrag(WorkPaneComponent& dragged, std::vector<juce::Point<int>> points) {
        juce::Component& handle = dragged.titleComponent()->manipulator();
        const juce::Point<float> grip = handle.getLocalBounds().getCentre().toFloat();
        move(handle, grip.x, grip.y);
        press(handle, grip.x, grip.y);
        drag(handle, grip.x + 6, grip.y + 2);
        drag(handle, grip.x + 14, grip.y + 4);
        if (isUndocked(dragged)) {
            ASSERT_TRUE(bringToFront()) << "the workspace's window did not come to the front";
        }
        for (juce::Point<int> point : points) dragTo(handle, point);
    }
    void dragTo(juce::Component& handle, juce::Point<int> point) {
        const juce::Point<float> local = handle.getLocalPoint(workspace.get(), point.toFloat());
        drag(handle, local.x, local.y);
    }
    void dropAt(WorkPaneComponent& dragged, juce::Point<int> point) {
        juce::Component& handle = dragged.titleComponent()->manipulator();
        const juce::Point<float> local = handle.getLocalPoint(workspace.get(), point.toFloat());
        juce::Component::SafePointer<juce::Component> container(
            dynamic_cast<juce::Component*>(juce::DragAndDropContainer::findParentDragContainerFor(&handle)));
        if (isUndocked(dragged)) {
            EXPECT_TRUE(isInFront()) << "the workspace's window left the front";
        }
        release(handle, local.x, local.y);
        // The drag image fades out before the container can start the next drag; an emptied window goes. The
        // fade goes on in a window of the toolkit's animator: one still showing when the program ends is taken
        // down after the toolkit has closed its display, which crashed the test program.
        runLoopUntil(
            [&] {
                auto* alive = dynamic_cast<juce::DragAndDropContainer*>(container.getComponent());
                return (alive == nullptr || !alive->isDragAndDropActive()) &&
                       !juce::Desktop::getInstance().getAnimator().isAnimating();
            },
            3000);
        runLoopFor(20);
    }

    std::unique_ptr<ProjectWorkspaceComponent> workspace;
};

TEST_F(DockingDrop, TheOutlinerOverTheViewportOffersTheSevenZonesInOrder) {
    makeWorkspace();
    WorkPaneComponent* outliner = pane(kOutliner);
    startDrag(*outliner, {{400, 200}, {400, 60}});
    WorkspaceGridLayout& layout = docked();
    ASSERT_EQ(layout.dragTargetPane, pane(kViewport));
    auto* root = dynamic_cast<InternalGrid*>(layout.root());
    auto* column = dynamic_cast<InternalGrid*>(root->children()[1].node.get());
    struct Zone {
        InternalGrid* grid;
        size_t index;
        bool horizontal, after;
        juce::Rectangle<int> area;
    };
    // G is the viewport (144, 0, 534 x 357) grown by 5 and cut to the layout: (139, 0, 544 x 362).
    const Zone expected[] = {
        {nullptr, 0, false, false, {0, 0, 1000, 40}},    // top of the whole workspace
        {root, 1, true, true, {643, 0, 40, 600}},        // right of the centre column
        {root, 1, true, false, {139, 0, 40, 600}},       // left of the centre column
        {column, 0, false, true, {144, 322, 539, 40}},   // below the viewport
        {column, 0, false, false, {144, 0, 539, 80}},    // above the viewport
        {column, 0, true, true, {603, 0, 80, 362}},      // right of the viewport
        {column, 0, true, false, {139, 0, 80, 362}},     // left of the viewport
    };
    ASSERT_EQ(layout.zones.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const DropZone& zone = layout.zones[i];
        EXPECT_EQ(zone.grid, expected[i].grid) << i;
        EXPECT_EQ(zone.childIndex, expected[i].index) << i;
        EXPECT_EQ(zone.horizontal, expected[i].horizontal) << i;
        EXPECT_EQ(zone.after, expected[i].after) << i;
        EXPECT_EQ(zone.area, expected[i].area) << i;
    }
    // The band 40 to 80 below G's top: above the viewport, highlighted.
    EXPECT_EQ(layout.selectedZone, 4u);
    ASSERT_NE(layout.dragHighlight, nullptr);
    EXPECT_EQ(layout.dragHighlight->area(), expected[4].area);
    EXPECT_EQ(layout.dragHighlight->getBounds(), layout.getLocalBounds());
    screenshot("highlight");
    const juce::Colour background = lookAndFeel.getBackgroundColour();
    EXPECT_EQ(pixel(*workspace, 144, 40), lookAndFeel.getHighlightColour());  // the outline
    EXPECT_NE(pixel(*workspace, 400, 40), pixel(*workspace, 400, 200));      // the fill over the pane
    (void)background;

    // The middle chooses the nearest centre of the last four; over a spacer the zones stay.
    struct Probe {
        juce::Point<int> point;
        size_t zone;
    };
    const Probe probes[] = {{{400, 20}, 0}, {{660, 300}, 1}, {{150, 200}, 2}, {{200, 200}, 6},
                            {{411, 250}, 3}, {{560, 180}, 5}, {{660, 100}, 1}};
    for (const Probe& probe : probes) {
        dragTo(outliner->titleComponent()->manipulator(), probe.point);
        EXPECT_EQ(layout.selectedZone, probe.zone) << probe.point.toString();
    }
    dragTo(outliner->titleComponent()->manipulator(), {141, 300});  // the spacer left of the column
    EXPECT_EQ(layout.dragTargetPane, pane(kViewport));
    dropAt(*outliner, {400, 300});
    EXPECT_EQ(layout.dragHighlight, nullptr);
    EXPECT_TRUE(layout.zones.empty());
}

TEST_F(DockingDrop, EachBandDropsIntoItsPlace) {
    struct Case {
        const char* name;
        juce::Point<int> drop;
        const char* tree;
    };
    const Case table[] = {
        {"top 40 pixels of G", {400, 20}, "V[0.500 79, 0.500 H[0.628 V[0.600 80, 0.400 77], 0.372 78]]"},
        {"40 to 80 below G's top", {400, 60}, "H[0.628 V[0.300 79, 0.300 80, 0.400 77], 0.372 78]"},
        {"left 40 pixels", {150, 200}, "H[0.314 79, 0.314 V[0.600 80, 0.400 77], 0.372 78]"},
        {"40 to 80 from the left", {200, 200}, "H[0.628 V[0.600 H[0.500 79, 0.500 80], 0.400 77], 0.372 78]"},
        {"the middle, nearest below", {411, 250}, "H[0.628 V[0.300 80, 0.300 79, 0.400 77], 0.372 78]"},
    };
    makeWorkspace();
    for (const Case& c : table) {
        workspace->resetLayout();
        runLoopFor(20);
        WorkPaneComponent* outliner = pane(kOutliner);
        startDrag(*outliner, {{400, 200}, c.drop});
        dropAt(*outliner, c.drop);
        EXPECT_EQ(tree(), c.tree) << c.name;
        EXPECT_EQ(outliner->getParentComponent(), &docked()) << c.name;
        EXPECT_EQ(pane(kOutliner), outliner) << c.name;
    }
}

TEST_F(DockingDrop, ADropOnThePanesOwnZonesChangesNothing) {
    makeWorkspace();
    const std::string before = tree();
    WorkPaneComponent* viewport = pane(kViewport);
    const juce::Rectangle<int> bounds = viewport->getBounds();
    // The viewport's own side (above it) and the grid level above it (left of it in the column).
    for (juce::Point<int> point : {juce::Point<int>{400, 60}, juce::Point<int>{200, 200}}) {
        startDrag(*viewport, {{400, 200}, point});
        EXPECT_EQ(docked().dragTargetPane, viewport);
        dropAt(*viewport, point);
        EXPECT_EQ(tree(), before);
        EXPECT_EQ(pane(kViewport), viewport);
        EXPECT_EQ(viewport->getBounds(), bounds);
        EXPECT_EQ(docked().dragHighlight, nullptr);
    }
}

TEST_F(DockingDrop, TheOnlyPaneOfAWindowDocksAndItsWindowCloses) {
    makeWorkspace();
    workspace->openFloatingPane(kFreePane);
    runLoopFor(50);
    ASSERT_EQ(workspace->windows().size(), 1u);
    juce::Component::SafePointer<WorkspaceWindow> window(workspace->windows().front().get());
    WorkPaneComponent* floating = paneOf(workspace->findModule(kFreePane));
    ASSERT_NE(floating, nullptr);
    startDrag(*floating, {{400, 200}, {400, 20}});
    EXPECT_EQ(docked().dragTargetPane, pane(kViewport));
    dropAt(*floating, {400, 20});
    runLoopUntil([&] { return window == nullptr; }, 2000);
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(workspace->windows().empty());
    EXPECT_EQ(paneOf(workspace->findModule(kFreePane)), floating);
    EXPECT_EQ(floating->getParentComponent(), &docked());
    EXPECT_EQ(tree(), "V[0.500 901, 0.500 H[0.140 79, 0.540 V[0.600 80, 0.400 77], 0.320 78]]");
    floating->repaint();
    runLoopFor(30);
    screenshot("docked");
}

TEST_F(DockingDrop, AMaximisedLayoutShowsNoHighlightAndTakesNoDrop) {
    makeWorkspace();
    workspace->openFloatingPane(kFreePane);
    runLoopFor(50);
    WorkspaceWindow* window = workspace->windows().front().get();
    WorkPaneComponent* floating = paneOf(workspace->findModule(kFreePane));
    workspace->handlePaneMenuResult(pane(kViewport), kPaneMaximize);
    const std::string before = tree();
    startDrag(*floating, {{400, 200}, {400, 20}});
    EXPECT_EQ(docked().dragHighlight, nullptr);
    EXPECT_EQ(docked().dragTargetPane, nullptr);
    dropAt(*floating, {400, 20});
    EXPECT_EQ(tree(), before);
    ASSERT_EQ(workspace->windows().size(), 1u);
    EXPECT_EQ(floating->getParentComponent(), window->layout());
    EXPECT_EQ(docked().maximisedPane(), pane(kViewport));
}

}  // namespace
}  // namespace workspacetest
