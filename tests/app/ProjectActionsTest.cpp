// The shared edit actions on the real node model with the application's undo history: clipboard paste,
// deleting, grouping and ungrouping the selection, undo and redo messages, the context menus with their
// performed entries, and dropping a dragged node in place of another.
#include <gtest/gtest.h>

#include "UndoFixture.h"
#include "app/Clipboard.h"
#include "app/ProjectActions.h"
#include "app/VeltraApp.h"
#include "services/AppServices.h"
#include "rendertestsupport/RecordingStatusBar.h"
#include "testsupport/LogCapture.h"

using namespace apptest;
using testsupport::LogCapture;

namespace {

// Holds copies in a graph of its own; the pasteboard marker is a flag.
class ClipboardDouble : public Clipboard {
public:
    // Separate from the scene's root, so the copies outlast the originals when these are cut.
    RootNodeGraph graph{standardGraphInfo(), "clipboard", kCurrentSceneVersion};
    NodeGraph* source = nullptr;
    bool markerPresent = true;
    int copies = 0;

    void copyItems(const std::vector<NodeItem*>& items) override {
        ++copies;
        // The old content goes before anything is copied, so an empty list, or one of nulls only,
        // leaves an empty clipboard without a source.
        graph.clear(false);
        source = nullptr;
        // Nulls are dropped first because the owner is read from the first entry below. With items
        // from several graphs, only the first one's graph is recorded as the source.
        std::vector<NodeItem*> copied;
        for (NodeItem* item : items)
            if (item != nullptr) copied.push_back(item);
        if (copied.empty()) return;
        source = copied[0]->owner()->asGraph();
        graph.copyItems(copied, nullptr, 0, nullptr, false);
    }
    // graphToPaste and holdsSingleItem both build on this, so clearing markerPresent alone blocks
    // pasting while the copies stay in the graph.
    bool ownsPasteboard() override { return markerPresent && !graph.items().empty(); }
    NodeGraph* graphToPaste() override { return ownsPasteboard() ? &graph : nullptr; }
    bool holdsSingleItem() override { return graphToPaste() != nullptr && graph.items().size() == 1; }
    NodeGraph* sourceGraph() override { return source; }
    PinConnectionList externalConnections() override { return {}; }
};

class RenderingTargets : public testdoubles::RecordingRenderTargetManager {
public:
    std::vector<NodeItem*> rendered;
    // Records the item instead of rendering it, and expects each request to be a forced one.
    void renderItem(NodeItem* item, bool force) override {
        EXPECT_TRUE(force);
        rendered.push_back(item);
    }
};

class ProjectActionsTest : public UndoSceneTest {
protected:
    ClipboardDouble clipboard;
    RenderingTargets targets;
    testsupport::RecordingStatusBar bar;
    // The initialiser itself installs the double and keeps what was there before. Members are
    // initialised in declaration order, so bar and targets have to stay above these two lines.
    StatusBarComponent* previousBar = AppServices::setStatusBar(&bar);
    RenderTargetManager* previousTargets = AppServices::setRenderTargetManager(&targets);

    ProjectActionsTest() { veltraApp.clipboard = &clipboard; }
    // The body runs before the members are destroyed, so the application and the services let go
    // of the doubles while these still exist.
    ~ProjectActionsTest() override {
        veltraApp.clipboard = nullptr;
        AppServices::setStatusBar(previousBar);
        AppServices::setRenderTargetManager(previousTargets);
    }
    void select(const std::vector<NodeItem*>& items) { changes.setSelection(items, {}, false, false); }
    std::string lastMessage() const {
        const std::vector<testsupport::StatusBarCall> calls = bar.calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->operation == "showMessage") return it->text;
        return "<none>";
    }
};

TEST_F(ProjectActionsTest, CopyWithNothingSelectedEmptiesTheClipboard) {
    // One item is copied first, so that the second half shows a filled clipboard being emptied and
    // not one that was empty all along.
    select({texture("a")});
    EXPECT_EQ(copySelectedItems(), 1);
    EXPECT_EQ(clipboard.graph.items().size(), 1u);
    changes.clearSelection();
    EXPECT_EQ(copySelectedItems(), 0);
    EXPECT_TRUE(clipboard.graph.items().empty());
}

TEST_F(ProjectActionsTest, PasteLandsAtThePositionAsOneUndoStep) {
    Node* a = texture("a");
    Node* b = texture("b");
    a->setPosition({0, 0});
    b->setPosition({100, 0});
    select({a, b});
    copySelectedItems();
    pasteClipboardItems(&root, Vec2<float>{500, 500});
    ASSERT_EQ(root.items().size(), 4u);
    // The originals at 0 and 100 have their centre at 50. Moved together to 500, the copies would
    // lie at 450 and 550; only their mean is checked, 1000 / 2 = 500.
    float sumX = 0;
    for (const auto& [item, index] : root.items())
        if (item != a && item != b) sumX += item->position().x;
    EXPECT_FLOAT_EQ(sumX / 2, 500);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(root.items().size(), 2u);
    // Nothing is left after one undo: both copies belonged to a single step, and creating the
    // originals added none.
    EXPECT_FALSE(history.canUndo());

    clipboard.markerPresent = false;  // another program owns the pasteboard now
    pasteClipboardItems(&root, std::nullopt);
    EXPECT_EQ(root.items().size(), 2u);
}

TEST_F(ProjectActionsTest, DeletingAGraphWithOneOfItsItemsSelectedDeletesOnce) {
    NodeGraph* group = root.createGraph(GT_STANDARD, 0, "group", false, {0, 0});
    Node* inner = texture("inner", group);
    Node* loose = texture("loose");
    // inner is listed before the group that owns it. Deleting the group removes inner as well, so
    // it must not be handled a second time.
    select({inner, group, loose});
    deleteSelectedItems();
    EXPECT_TRUE(root.items().empty());
    EXPECT_EQ(changes.selectedItemCount(), 0u);
    ASSERT_TRUE(history.undo());
    // The two items are group and loose; inner is back inside the group, so it is looked up by
    // name instead of being counted here.
    EXPECT_EQ(root.items().size(), 2u);
    ASSERT_NE(findNode("inner"), nullptr);
    EXPECT_FALSE(history.canUndo());
}

TEST_F(ProjectActionsTest, GroupingTakesOnlyTheGraphsOwnItemsAndUndoUngroups) {
    NodeGraph* other = root.createGraph(GT_STANDARD, 0, "other", false, {0, 0});
    Node* a = texture("a");
    Node* elsewhere = texture("elsewhere", other);
    // The selection spans two graphs, but grouping is asked for the root only, so elsewhere has to
    // stay where it is.
    select({a, elsewhere});
    groupSelectedItems(&root);
    EXPECT_TRUE(other->owns(elsewhere));
    // The node now lies one level deeper: its owner is the new group, whose owner is the root. It
    // is looked up by name, so the test doesn't rely on the old pointer.
    EXPECT_EQ(findNode("a")->owner()->asGraph()->owner(), root.asOwner());
    std::vector<NodeItem*> selected;
    changes.selectedItems(selected);
    // The new group replaces the former selection, which held two items.
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_TRUE(selected[0]->isGraph());
    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(root.owns(findNode("a")));
}

TEST_F(ProjectActionsTest, UngroupRefusesGraphsThatAreNotInspectable) {
    NodeGraph* archive = root.createGraph(GT_GEOMETRYARCHIVE, 0, "archive", false, {0, 0});
    ASSERT_NE(archive, nullptr);
    LogCapture log;
    ungroupGraph(archive);
    // Compares the whole log, so the refusal has to be reported exactly once and with nothing
    // else.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Only inspectable node graphs can be ungrouped."}));
    EXPECT_TRUE(root.owns(archive));
    ungroupGraph(&root);  // no owner: unchanged
    EXPECT_TRUE(root.owns(archive));

    NodeGraph* group = root.createGraph(GT_STANDARD, 0, "group", false, {0, 0});
    texture("inner", group);
    ungroupGraph(group);
    EXPECT_TRUE(root.owns(findNode("inner")));
    ASSERT_TRUE(history.undo());
    // Undoing the ungrouping takes inner out of the root again.
    EXPECT_FALSE(root.owns(findNode("inner")));
}

TEST_F(ProjectActionsTest, UndoAndRedoReportWhenThereIsNothingToDo) {
    EXPECT_FALSE(undoOrRedo(false));
    EXPECT_EQ(lastMessage(), "No actions to undo");
    EXPECT_EQ(bar.calls().back().milliseconds, 5000);
    EXPECT_FALSE(undoOrRedo(true));
    EXPECT_EQ(lastMessage(), "No actions to redo");
    // The transaction turns the creation into a step of the history, giving undo and then redo
    // something to work on.
    history.beginTransaction();
    root.createNode(NT_TEX_MULTIPLY, 0, "made", true, false, {0, 0});
    history.endTransaction();
    EXPECT_TRUE(undoOrRedo(false));
    // A successful undo shows an empty message, so the earlier "No actions to redo" doesn't remain
    // as the latest one.
    EXPECT_EQ(lastMessage(), "");
    EXPECT_TRUE(undoOrRedo(true));
    EXPECT_NE(findNode("made"), nullptr);
}

TEST_F(ProjectActionsTest, GraphMenuOffersItsRenderableItemsAtMostTen) {
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "g", false, {0, 0});
    // A float node can't be rendered and must not get an entry; Save therefore follows directly
    // after the one render target.
    graph->createNode(NT_FLOAT, 0, "value", false, false, {0, 0});
    Node* target = graph->createNode(NT_RENDERTARGET, 0, "target", false, false, {0, 0});
    std::vector<MenuEntry> menu;
    addNodeItemMenuItems(menu, graph);
    ASSERT_GE(menu.size(), 1u);
    EXPECT_EQ(menu[0], (MenuEntry{100, "Render target", true}));
    EXPECT_EQ(menu[1], (MenuEntry{MENU_SAVE, "Save\u2026", false}));
    // Render entries are numbered from 100 in menu order, so 100 stands for the graph's first
    // renderable item. An id that belongs to no entry, such as 42, is left unhandled and gives
    // false.
    EXPECT_TRUE(handleNodeItemMenuResult(100, graph, nullptr));
    EXPECT_EQ(targets.rendered, (std::vector<NodeItem*>{target}));
    EXPECT_FALSE(handleNodeItemMenuResult(42, graph, nullptr));

    // Together with the first target this makes 12 renderable items, two more than the menu takes.
    // The ten entries get the ids 100 to 109, so the last one is at index 9.
    for (int i = 0; i < 11; ++i) graph->createNode(NT_RENDERTARGET, 0, std::string("t").append(std::to_string(i)), false, false, {0, 0});
    menu.clear();
    addNodeItemMenuItems(menu, graph);
    int renderEntries = 0;
    for (const MenuEntry& entry : menu)
        if (entry.id >= 100) ++renderEntries;
    EXPECT_EQ(renderEntries, 10);
    EXPECT_EQ(menu[9].id, 109);

    menu.clear();
    // A node that is renderable itself gets the fixed Render entry in first place instead of a
    // numbered one.
    addNodeItemMenuItems(menu, target);
    EXPECT_EQ(menu[0], (MenuEntry{MENU_RENDER, "Render", true}));
}

TEST_F(ProjectActionsTest, PastePinEntryNeedsExactlyOneClipboardItem) {
    Node* holder = texture("holder");
    select({texture("a"), texture("b")});
    copySelectedItems();
    std::vector<MenuEntry> menu;
    addNodePinMenuItems(menu, first(holder));
    ASSERT_EQ(menu.size(), 3u);
    // The entry is listed even when it can't be used: with two items on the clipboard it is only
    // disabled, since a pin takes a single node.
    EXPECT_EQ(menu[2], (MenuEntry{MENU_PASTE, "Paste", false}));

    select({findNode("a")});
    copySelectedItems();
    menu.clear();
    addNodePinMenuItems(menu, first(holder));
    EXPECT_TRUE(menu[2].enabled);
    EXPECT_TRUE(handleNodeItemMenuResult(MENU_PASTE, nullptr, first(holder)));
    // The pasted copy is owned by the pin itself and not by the graph around it, and one undo
    // empties the pin again.
    ASSERT_NE(first(holder)->ownedItem(), nullptr);
    EXPECT_EQ(first(holder)->ownedItem()->name(), "a");
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(first(holder)->ownedItem(), nullptr);
}

TEST_F(ProjectActionsTest, DeleteEntryIsOneUndoStepAndNullIsReported) {
    Node* a = texture("a");
    EXPECT_TRUE(handleNodeItemMenuResult(MENU_CUT, a, nullptr));
    EXPECT_EQ(findNode("a"), nullptr);
    // Cutting copies before it deletes, so the clipboard still holds the item after it has left
    // the scene. Undo brings back the scene's node.
    EXPECT_EQ(clipboard.graph.items().size(), 1u);
    ASSERT_TRUE(history.undo());
    EXPECT_NE(findNode("a"), nullptr);
    LogCapture log;
    handleNodeItemMenuResult(MENU_DELETE, nullptr, nullptr);
    EXPECT_TRUE(log.contains("Can't destroy null handle"));
}

class TextureDragSource : public NodeDragSource {
public:
    // Creates the node at the position it is handed, so the position checked after the drop shows
    // what dropItem did with it.
    NodeItem* createItem(NodeItemOwner* owner, Vec2<float> position) override {
        return owner->createNode(NT_TEX_MULTIPLY, 0, "dropped", false, false, position);
    }
};

TEST_F(ProjectActionsTest, DropInPlaceOfAFeedingNodeKeepsItsPinsAndUndoRestoresIt) {
    Node* old = texture("old");
    old->setPosition({30, 40});
    Node* b = texture("b");
    Node* c = texture("c");
    // Three pins on two nodes read from old, though the drop names just one of them. The
    // replacement has to take over all three.
    first(b)->connectTo(old, 0);
    second(b)->connectTo(old, 0);
    first(c)->connectTo(old, 0);
    TextureDragSource source;
    EXPECT_TRUE(NodeDragSource::isNodeDragDescription("NodeGraph"));
    EXPECT_FALSE(NodeDragSource::isNodeDragDescription("Files"));

    NodeItem* made = NodeDragSource::dropItem(&source, root.asOwner(), old, first(b), {0, 0});
    ASSERT_NE(made, nullptr);
    // The drop position was {0, 0}; the new node takes the place of the one it replaces instead.
    EXPECT_EQ(made->position(), (Vec2<float>{30, 40}));
    EXPECT_EQ(findNode("old"), nullptr);
    for (NodePin* pin : {first(b), second(b), first(c)}) EXPECT_EQ(pin->source(), made);

    ASSERT_TRUE(history.undo());
    // Looked up again by name, as the pointer from before the drop must not be used once that node
    // was deleted.
    Node* back = findNode("old");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(findNode("dropped"), nullptr);
    for (NodePin* pin : {first(b), second(b), first(c)}) EXPECT_EQ(pin->source(), back);
}

TEST_F(ProjectActionsTest, DropThatCreatesNothingLeavesNoUndoStep) {
    // Overrides nothing, so the drop runs on the base class's own behaviour and yields no item.
    class Empty : public NodeDragSource {
    } empty;
    EXPECT_EQ(empty.dropOnGraph(&root, {0, 0}), nullptr);
    EXPECT_FALSE(history.canUndo());
    // The drop must also close any transaction it opened when nothing was created; one left open
    // would still be pending for the next edit.
    EXPECT_EQ(history.openTransactionCount(), 0u);
}

}  // namespace
