// The canvas's context menus on real graphs: the item menu's entries for render-job and scripted graphs, the
// real popups opened by right clicks (shown in screenshots), "Delete" on an unselected item and on one of
// several selected ones, a create entry at the click's graph point in one undo step, and which dragged files
// the canvas takes.
#include <algorithm>
#include <string>
#include <vector>

#include "GestureFixture.h"
#include "PopupChooser.h"
#include "app/ProjectActions.h"
#include "nodes/ItemRegistry.h"

namespace {

using namespace Veltra;

// Checks menus at three levels: the entry lists returned by itemMenuEntries(), real popups driven
// by pointer and key events, and a canvas menu choice performed directly. For the popup tests,
// showRealCanvas() must run before rightClickAndChoose(), which takes an index into the shown menu
// and returns how many entries it had. Results are then read from root, by item names, count or
// position.
std::vector<std::string> labels(const std::vector<MenuEntry>& entries) {
    std::vector<std::string> result;
    for (const MenuEntry& entry : entries) result.push_back(entry.isSeparator() ? "-" : entry.label);
    return result;
}

class CanvasMenuTest : public canvastest::GestureTest {
protected:
    // Replaces the counting panel of showCanvas() with a plain one, so right clicks open real
    // popups. The inherited canvas pointer stays null; the mouse helpers work through panel. Graph
    // (0, 0) lies at view (400, 300), so graph (-150, -100) is view (250, 200).
    NodeGraphEditorPanel& showRealCanvas() {
        panel = std::make_unique<NodeGraphEditorPanel>(nullptr, &root);
        panel->setSize(800, 600);
        show(*panel, 800, 600);
        panel->setView({400, 300}, 1.0f);
        return *panel;
    }
    // Right-clicks the graph point and chooses the menu's entry at the index (-1: none, the menu is closed).
    int rightClickAndChoose(juce::Point<float> at, int entryIndex, const std::string& screenshotName) {
        // An index of -1 still needs an entry to wait for, so the chooser gets 0 and the callback
        // stops after the screenshot.
        grapheditortest::PopupChooser chooser(std::max(entryIndex, 0),
                                              [this, entryIndex, screenshotName](
                                                  juce::Component::SafePointer<juce::Component> entry) {
                                                  screenshotOf(*entry->getParentComponent(), screenshotName);
                                                  if (entryIndex < 0) return;
                                                  // The pointer moves from x = 20 to x = 27, one pixel
                                                  // every 40 ms, so that the menu highlights the
                                                  // entry. The menu can close while the loop runs, so
                                                  // the entry is tested again before each step.
                                                  for (int step = 0; step < 8 && entry != nullptr; ++step) {
                                                      systemPointer(*entry, 20.0f + float(step), 5.0f);
                                                      runLoopFor(40);
                                                  }
                                                  // Return is sent only while the entry still exists,
                                                  // as it is meant for the open menu.
                                                  if (entry != nullptr)
                                                      typeSystemKey(juce::KeyPress(juce::KeyPress::returnKey));
                                                  runLoopFor(50);
                                              });
        pressAt(at, juce::ModifierKeys::rightButtonModifier);
        releaseAt(at);
        // Having no modal component is also true before the popup opens, so the wait asks as well
        // that the chooser has seen a menu. It gives up after 3 seconds.
        runLoopUntil([&] { return chooser.shownEntries() >= 0 && juce::Component::getCurrentlyModalComponent() == nullptr; },
                     3000);
        return chooser.shownEntries();
    }
    static int indexOf(const std::vector<MenuEntry>& entries, int id) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].id == id) return static_cast<int>(i);
        return -1;
    }
    // The names come in the iteration order of root.items(), and expected lists must use the same
    // order.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& [item, index] : root.items()) result.push_back(item->name());
        return result;
    }
};

TEST_F(CanvasMenuTest, ItemEntriesFollowTheKindOfGraph) {
    NodeGraph* job = root.createGraph(GT_RENDER_JOB, 0, "job", false, {0, 0});
    ASSERT_NE(job, nullptr);
    const std::vector<MenuEntry> jobEntries = NodeGraphEditorPanel::itemMenuEntries(job);
    ASSERT_FALSE(jobEntries.empty());
    EXPECT_EQ(jobEntries[0].label, "Start render job");
    EXPECT_EQ(jobEntries[0].id, MENU_START_RENDER_JOB);
    for (const MenuEntry& entry : jobEntries) {
        // Only ids from the start of the render item range are checked, and none of them may lie
        // beyond its end.
        if (entry.id >= MENU_RENDER_ITEM_FIRST) {
            EXPECT_LE(entry.id, MENU_RENDER_ITEM_LAST);
        }
    }

    NodeGraph* scripted = root.createGraph(GT_SCRIPTED, 0, "script", false, {0, 0});
    ASSERT_NE(scripted, nullptr);
    const std::vector<std::string> scriptedLabels = labels(NodeGraphEditorPanel::itemMenuEntries(scripted));
    EXPECT_EQ(std::count(scriptedLabels.begin(), scriptedLabels.end(), "Ungroup"), 0);

    NodeGraph* group = root.createGraph(GT_STANDARD, 0, "group", false, {0, 0});
    const std::vector<MenuEntry> groupEntries = NodeGraphEditorPanel::itemMenuEntries(group);
    const std::vector<std::string> groupLabels = labels(groupEntries);
    // Stops here if there are fewer than seven labels, because end() - 7 would then point before
    // the first one.
    ASSERT_GE(groupLabels.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(groupLabels.end() - 7, groupLabels.end()),
              (std::vector<std::string>{"Delete", "-", "Group items", "Ungroup", "-", "Show in Outliner",
                                        "Show in Lua API browser"}));
    const int save = indexOf(groupEntries, MENU_SAVE);
    ASSERT_GE(save, 0);
    EXPECT_FALSE(groupEntries[size_t(save)].enabled) << "\"Save\u2026\" is always disabled";
}

TEST_F(CanvasMenuTest, DeleteActsOnTheClickedItemOrOnTheWholeSelection) {
    // This item is neither selected nor clicked, so it has to survive both deletions.
    add(NT_TEX_MULTIPLY, "a", -200, 0);
    Node* b = add(NT_TEX_MULTIPLY, "b", 0, 0);
    Node* c = add(NT_TEX_MULTIPLY, "c", 200, 0);
    Node* d = add(NT_TEX_MULTIPLY, "d", 0, 150);
    showRealCanvas();
    // The position counts separators too, and it serves both clicks, first on b and later on d.
    const int deleteIndex = indexOf(NodeGraphEditorPanel::itemMenuEntries(b), MENU_DELETE);
    ASSERT_GE(deleteIndex, 0);
    // With c selected and b clicked, c must stay: the click acts on b alone.
    changes.setSelection({c}, {}, false, false);

    // A menu closes unchosen when it sees its program lose the focus for a moment, which the window system may
    // report at any time: the click is tried again then, at most three times.
    auto deleteThrough = [&](juce::Point<float> at, const std::vector<std::string>& expected, const char* shot) {
        // Once the names match, the loop ends without a further click.
        for (int attempt = 0; attempt < 3 && names() != expected; ++attempt) {
            runLoopFor(400);  // no double click
            // A count above deleteIndex shows that the popup really had an entry at that position.
            EXPECT_GT(rightClickAndChoose(at, deleteIndex, shot), deleteIndex);
        }
        EXPECT_EQ(names(), expected);
    };
    // Not selected: only the item goes.
    deleteThrough({0, 0}, {"a", "c", "d"}, "item-menu");
    // One of several selected: all of them go.
    changes.setSelection({c, d}, {}, false, false);
    deleteThrough({0, 150}, {"a"}, "item-menu-selection");
}

TEST_F(CanvasMenuTest, TheCanvasMenuShowsAndACreateEntryMakesItsTypeAtTheClick) {
    NodeGraphEditorPanel& canvas = showRealCanvas();
    EXPECT_GT(rightClickAndChoose({-150, -100}, -1, "canvas-menu"), 3) << "create entries, Import, Paste";
    EXPECT_TRUE(root.items().empty()) << "a closed menu makes nothing";

    uint32_t index = 0;
    const std::vector<CreatorEntry>& creators = ItemRegistry::instance().creators();
    // Some creators may have no node info, so the null test has to come before the type is read.
    while (index < creators.size() && (creators[index].nodeInfo == nullptr ||
                                       creators[index].nodeInfo->type != NT_TEX_MULTIPLY))
        ++index;
    ASSERT_LT(index, creators.size());
    // At zoom 1 this is view (520, 220), already whole numbers, so rounding loses nothing and the
    // exact position checks below can hold.
    const juce::Point<int> clicked = canvas.graphToView({120.0f, -80.0f}).roundToInt();
    // Creator entries are numbered from 100 in list order, so the creator at index 5 is choice
    // 105.
    canvas.performCanvasMenuChoice(100 + static_cast<int>(index), clicked);
    ASSERT_EQ(root.items().size(), 1u);
    NodeItem* made = root.items().begin()->first;
    EXPECT_TRUE(made->isNode() && made->asNode().type() == NT_TEX_MULTIPLY);
    EXPECT_FLOAT_EQ(made->position().x, 120.0f);
    EXPECT_FLOAT_EQ(made->position().y, -80.0f);
    // The undo takes the new item out of the graph, so its type and position are checked before
    // this.
    EXPECT_TRUE(undoOnlyStep());
    EXPECT_TRUE(root.items().empty());
}

TEST_F(CanvasMenuTest, TheCanvasTakesDragsWithAnImportableFile) {
    NodeGraphEditorPanel& canvas = showRealCanvas();
    // One importable file is enough for the whole drag to be taken, and the upper-case extension
    // counts.
    EXPECT_TRUE(canvas.isInterestedInFileDrag(juce::StringArray("/x/a.OBJ", "/x/b.png", "/x/c.txt")));
    EXPECT_FALSE(canvas.isInterestedInFileDrag(juce::StringArray("/x/c.txt")));
    // The source component is null in all three, so the description text is what tells them apart.
    juce::DragAndDropTarget::SourceDetails node("Node", nullptr, {0, 0});
    juce::DragAndDropTarget::SourceDetails graph("NodeGraph", nullptr, {0, 0});
    juce::DragAndDropTarget::SourceDetails other("Text", nullptr, {0, 0});
    EXPECT_TRUE(canvas.isInterestedInDragSource(node));
    EXPECT_TRUE(canvas.isInterestedInDragSource(graph));
    EXPECT_FALSE(canvas.isInterestedInDragSource(other));
}

}  // namespace
