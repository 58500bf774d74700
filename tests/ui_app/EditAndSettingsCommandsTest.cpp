// The Edit commands over the scene's selection with their status-bar messages, and the render settings and graph
// editor switches of the project settings node: written without undo, the priority also on the device manager.
#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "app/ApplicationUndoHistory.h"
#include "app/Clipboard.h"
#include "app/VeltraApp.h"
#include "devices/CudaRenderDeviceManager.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/Project.h"

namespace commandtest {

namespace {

// Runs menu commands by number and reads their effect back from where it lands: the status bar,
// the clipboard, the attributes of the settings node, the undo history and the device manager.
// Copy and cut work on the selection held by the change manager, which selectItems sets up
// beforehand. The undo history is a shared instance, so tests that judge it reset it first.
class EditAndSettingsCommands : public CommandTest {
protected:
    NodeGraph& scene() const { return *AppServices::projectManager()->currentProject()->sceneGraph(); }
    // Selects the first n items of the scene graph.
    void selectItems(size_t n) {
        ChangeManager& changes = *AppServices::changeManager();
        changes.clearSelection();
        size_t chosen = 0;
        for (const auto& [item, id] : scene().items()) {
            // Tested before selecting, so n = 0 stops at the first item and leaves the selection
            // empty.
            if (chosen++ == n) break;
            changes.selectItem(item, false, false);
        }
        // Fails when the graph holds fewer than n items, where the loop would simply run out.
        ASSERT_EQ(changes.selectedItemCount(), n);
    }
};

TEST_F(EditAndSettingsCommands, CopyCountsTheItemsInTheStatusBarAndCutWithoutSelectionDeletesNothing) {
    ASSERT_GE(scene().items().size(), 3u);
    struct Case {
        size_t selected;
        const char* message;
    };
    // The empty selection comes last on purpose: the clipboard still holds the three items from
    // the case before, so a null graph afterwards shows that copying nothing empties it. The
    // command returns true even then.
    for (const Case& c : {Case{1, "Copied 1 item to clipboard."}, Case{3, "Copied 3 items to clipboard."},
                          Case{0, "No nodes to copy"}}) {
        selectItems(c.selected);
        EXPECT_TRUE(run(13));
        EXPECT_EQ(statusMessage(), c.message);
        EXPECT_EQ(veltraApp.clipboard->graphToPaste() != nullptr, c.selected > 0) << c.message;
    }
    screenshot("copy");

    const size_t before = scene().items().size();
    // Fills the clipboard first, so that finding it empty after the cut is the cut's doing.
    selectItems(1);
    run(13);
    selectItems(0);
    // Clears the message left by the copy; the empty text expected below then means that the cut
    // said nothing.
    bar->showMessage("", 0);
    EXPECT_TRUE(run(12));
    EXPECT_EQ(scene().items().size(), before) << "nothing selected, nothing deleted";
    EXPECT_EQ(veltraApp.clipboard->graphToPaste(), nullptr) << "the cut emptied the clipboard";
    EXPECT_EQ(statusMessage(), "");
}

TEST_F(EditAndSettingsCommands, UndoWithAnEmptyHistoryFailsAndSaysSo) {
    ApplicationUndoHistory::instance().reset();
    // Unlike a copy with nothing selected, undo and redo report failure as well as showing a
    // message.
    EXPECT_FALSE(run(16));
    EXPECT_EQ(statusMessage(), "No actions to undo");
    EXPECT_FALSE(run(17));
    EXPECT_EQ(statusMessage(), "No actions to redo");
}

TEST_F(EditAndSettingsCommands, TheGroupMembersWriteTheSettingsWithoutUndo) {
    ApplicationUndoHistory::instance().reset();
    auto* devices = dynamic_cast<CudaRenderDeviceManager*>(veltraApp.renderDeviceManager);
    ASSERT_NE(devices, nullptr);
    struct Case {
        int32_t command;
        AttributeId attribute;
        int32_t value;
    };
    // Within each attribute every row asks for a value different from the row before (subsampling
    // goes 2, 4, 1), so from the second row on a command that wrote nothing would be caught by the
    // leftover value.
    const Case cases[] = {
        {82, A_SUBSAMPLING, 2}, {83, A_SUBSAMPLING, 4}, {81, A_SUBSAMPLING, 1},
        {86, A_CLAY_MODE, 1},   {84, A_CLAY_MODE, 2},   {85, A_CLAY_MODE, 0},
        {88, A_RENDER_PRIORITY, 0}, {89, A_RENDER_PRIORITY, 1}, {87, A_RENDER_PRIORITY, 2},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(run(c.command)) << c.command;
        EXPECT_EQ(settings()->getAttributeValue<int32_t>(c.attribute), c.value) << c.command;
        if (c.attribute == A_RENDER_PRIORITY) {
            EXPECT_EQ(devices->renderPriority(), uint32_t(c.value)) << c.command;
        }
    }
    EXPECT_FALSE(ApplicationUndoHistory::instance().canUndo()) << "no undo entry";
    // The groups themselves are not commands to carry out: running one returns false.
    for (int32_t group : {73, 74, 75}) EXPECT_FALSE(run(group)) << group;

    // The graph editor's switches: twice gives the value back.
    for (AttributeId id : {A_RENDER_RENDERTARGET_NODES, A_RENDER_MESH_NODES, A_RENDER_MATERIAL_NODES,
                           A_RENDER_TEXTURE_NODES, A_GRID_SNAP, A_GRID_DISPLAY}) {
        // The last branch is a fallback: an attribute added to the list without its own branch
        // would run 113, the command for the grid display.
        const int32_t command = id == A_RENDER_RENDERTARGET_NODES ? 65
                                : id == A_RENDER_MESH_NODES       ? 66
                                : id == A_RENDER_MATERIAL_NODES   ? 67
                                : id == A_RENDER_TEXTURE_NODES    ? 68
                                : id == A_GRID_SNAP               ? 112
                                                                  : 113;
        // Read rather than assumed, so the check holds for either default, and the second run
        // leaves the setting as it was found.
        const bool first = settings()->getAttributeValue<bool>(id);
        EXPECT_TRUE(run(command));
        EXPECT_EQ(settings()->getAttributeValue<bool>(id), !first) << command;
        EXPECT_TRUE(run(command));
        EXPECT_EQ(settings()->getAttributeValue<bool>(id), first) << command;
    }
    EXPECT_FALSE(ApplicationUndoHistory::instance().canUndo());
}

TEST_F(EditAndSettingsCommands, ThePriorityReachesTheDevicesWithoutASettingsNode) {
    auto* devices = dynamic_cast<CudaRenderDeviceManager*>(veltraApp.renderDeviceManager);
    ASSERT_NE(devices, nullptr);
    // Confirms that a settings node exists to begin with, so its absence below comes from the
    // swapped manager alone.
    Node* node = settings();
    ASSERT_NE(node, nullptr);
    // The settings node goes: the write is logged and skipped, the devices still change.
    struct NoSettings : ProjectManager {
        Project* currentProject() override { return nullptr; }
    } none;
    ProjectManager* previous = AppServices::setProjectManager(&none);
    EXPECT_TRUE(run(88));
    AppServices::setProjectManager(previous);
    // 0 is the value command 88 stands for in the table of the test above.
    EXPECT_EQ(devices->renderPriority(), 0u);
    // Run with the real project back in place, this sets the priority to 2 in the settings and on
    // the devices alike.
    run(87);
}

}  // namespace

}  // namespace commandtest
