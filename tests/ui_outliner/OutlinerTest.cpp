// The scene outliner on scenes built in memory, in a real window: name order and row texts, the rows made as
// branches open and remade after deletions with their open states, revealing items, the selection in both
// directions, the pane's descriptors with their instance limits, and a screenshot of a tree.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "PopupChooser.h"
#include "app/CommandBodyTable.h"
#include "app/ModuleRegistry.h"
#include "app/ProjectActions.h"
#include "app/ResourceRecordTable.h"
#include "files/ResourceData.h"
#include "nodetypes/services/ResourceRecords.h"
#include "widgets/ResourceIconSet.h"
#include "grapheditor/EditorPanes.h"
#include "outliner/NodeGraphTreeItem.h"
#include "outliner/NodeItemTreeItem.h"
#include "outliner/OutlinerComponent.h"
#include "outliner/SceneOutlinerComponent.h"
#include "testsupport/LogCapture.h"
#include "workspace/BuiltInPanes.h"
#include "workspace/DesktopServices.h"
#include "workspace/WorkPaneComponent.h"

namespace {

using namespace Veltra;

// The build's icons in the icon set slot, so that rows and screenshots show them.
class OutlinerTest : public canvastest::CanvasTest {
protected:
    // The record source and the icon set are shared by the whole process. Their earlier values are
    // kept here, the source before the binding is installed, so that TearDown can put them back.
    void SetUp() override {
        CanvasTest::SetUp();
        previousSource = ResourceRecords::source();
        installResourceRecordBinding();
        std::string error;
        // The macro names the resource file itself, while the loader is given the folder that
        // contains it.
        const std::filesystem::path built(VELTRA_RESOURCE_FILE);
        ASSERT_TRUE(loadResourceDataFile(error, FileName(built.parent_path().string()))) << error;
        icons = std::make_unique<ResourceIconSet>();
        previousIcons = AppServices::setIconSet(icons.get());
    }
    // The order matters. The outliner goes first because it refers to the scene and shows its
    // icons, then the base class takes down its part. The icon set slot gets its earlier value
    // before the icons are destroyed, so it never points to a deleted set. The records and their
    // source come last.
    void TearDown() override {
        outliner.reset();
        CanvasTest::TearDown();
        AppServices::setIconSet(previousIcons);
        icons.reset();
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource);
    }
    std::unique_ptr<ResourceIconSet> icons;
    // Not owned: whoever installed the earlier set keeps it, and the fixture just hands the
    // pointer back.
    IconSet* previousIcons = nullptr;
    ResourceRecordSource* previousSource = nullptr;
    // Items added before this call are found when the outliner is built; later additions, renames
    // and deletions have to reach it through the scene's notifications. A second call replaces the
    // outliner, and rows taken from the earlier one are then gone.
    SceneOutlinerComponent& makeOutliner() {
        outliner = std::make_unique<SceneOutlinerComponent>(&root);
        show(*outliner, 400, 500);
        return *outliner;
    }
    // Lists the direct sub rows in their displayed order, not the deeper ones. For a branch that
    // was never opened the result is empty, since its rows do not exist yet.
    static std::vector<std::string> texts(juce::TreeViewItem& row) {
        std::vector<std::string> result;
        for (int i = 0; i < row.getNumSubItems(); ++i)
            result.push_back(dynamic_cast<TreeViewSceneItem*>(row.getSubItem(i))->getText());
        return result;
    }
    // Meant for items whose row must already exist. An item can have several rows, one among the
    // members of its graph and one under each pin it feeds, and this gives one of them.
    NodeItemTreeItem& rowOf(NodeItem* item) {
        NodeItemTreeItem* row = outliner->findRow(item);
        EXPECT_NE(row, nullptr);
        return *row;
    }
    // The lookup by pin tells apart rows that show the same item. It returns null while the branch
    // holding the pin has not been opened.
    NodeItemTreeItem* pinRow(NodePin* pin) { return outliner->findRow(pin); }
    std::unique_ptr<SceneOutlinerComponent> outliner;
};

TEST_F(OutlinerTest, MembersAreListedInNaturalNameOrderAndARenameMovesTheRow) {
    // The names are added out of order on purpose. Natural order compares digits as numbers, so n9
    // comes before n10, and it ignores case, so N2 stands between a and n9.
    for (const char* name : {"n10", "n9", "N2", "a"}) add(NT_TEX_MULTIPLY, name, 0, 0);
    makeOutliner();
    NodeGraphTreeItem& rootRow = *outliner->getRootRow();
    EXPECT_EQ(rootRow.getText(), "Scene");
    EXPECT_EQ(texts(rootRow), (std::vector<std::string>{"a", "N2", "n9", "n10"}));

    std::vector<NodeItem*> found;
    root.findItemsByName("a", found, false);
    // The renamed row moves from first to last, since 95 is greater than 10, without the test
    // asking for a rebuild.
    found[0]->setName("n95");
    EXPECT_EQ(texts(rootRow), (std::vector<std::string>{"N2", "n9", "n10", "n95"}));
    // A new member must land at its sorted place among the existing rows, here between 2 and 9,
    // and not at the end.
    add(NT_TEX_MULTIPLY, "n3", 0, 0);
    EXPECT_EQ(texts(rootRow), (std::vector<std::string>{"N2", "n3", "n9", "n10", "n95"}));
}

TEST_F(OutlinerTest, PinRowsShowTheirLabelAndTheFeedingItem) {
    Node* target = add(NT_TEX_MULTIPLY, "target", 0, 0);
    Node* source = add(NT_TEX_MULTIPLY, "source", 0, 0);
    target->pin(P_TEXTURE1)->connectTo(source, 0);
    Node* bare = add(NT_TEX_MULTIPLY, "bare", 0, 0);
    // This node is created inside the pin and belongs to it, unlike source, which is a member of
    // the scene and is merely connected.
    Node* owned = bare->pin(P_TEXTURE2)->createNode(NT_TEX_MULTIPLY, 0, "inner", false, false, {0, 0});
    ASSERT_NE(owned, nullptr);
    // A pin fed by the output of a nested graph shows the graph.
    NodeGraph* nested = root.createGraph(GT_STANDARD, 0, "nested", false, {0, 0});
    // The node out lives inside nested, so connecting a pin to it links the pin to something that
    // has no row at the scene's level.
    Node* out = add(NT_OUT_TEXTURE, "out", 0, 0, nested);
    target->pin(P_TEXTURE2)->connectTo(out, 0);
    makeOutliner();

    NodeItemTreeItem& targetRow = rowOf(target);
    EXPECT_EQ(targetRow.getNumSubItems(), 0) << "rows are made when the branch opens";
    // Opening the branch creates the pin rows; before this, pinRow finds nothing for the pins of
    // target.
    targetRow.setOpen(true);
    const std::string first = target->pin(P_TEXTURE1)->label(), second = target->pin(P_TEXTURE2)->label();
    EXPECT_EQ(texts(targetRow), (std::vector<std::string>{first + ": source", second + ": nested"}));
    // The row stands for the graph as a whole: its item and its icon are those of nested, not
    // those of the output node inside it.
    EXPECT_EQ(pinRow(target->pin(P_TEXTURE2))->getItem(), nested);
    EXPECT_EQ(pinRow(target->pin(P_TEXTURE2))->getIcon(), nested->icon());

    NodeItemTreeItem& bareRow = rowOf(bare);
    bareRow.setOpen(true);
    // A pin without input still gets a row, with the bare label, no icon and nothing to open.
    NodeItemTreeItem* unfed = pinRow(bare->pin(P_TEXTURE1));
    ASSERT_NE(unfed, nullptr);
    EXPECT_EQ(unfed->getText(), bare->pin(P_TEXTURE1)->label());
    EXPECT_EQ(unfed->getIcon(), nullptr);
    EXPECT_FALSE(unfed->mightContainSubItems());
    // A static pin that owns its input shows just its label, without the name of the owned node,
    // yet the row still leads to that node.
    EXPECT_EQ(pinRow(bare->pin(P_TEXTURE2))->getText(), bare->pin(P_TEXTURE2)->label()) << "static owned pin";
    EXPECT_EQ(pinRow(bare->pin(P_TEXTURE2))->getItem(), owned);

    // A dynamic pin that owns its input names it, as a connected one does.
    NodePin* extra = bare->addDynamicPin(bare->pin(P_TEXTURE1)->info(), "Extra", false, false);
    // The branch is open while the pin gets its input, so the row has to appear without reopening
    // anything. The remake can delete rows fetched earlier, which is why the row is looked up now
    // and unfed is not used again.
    extra->createNode(NT_TEX_MULTIPLY, 0, "extra input", false, false, {0, 0});
    NodeItemTreeItem* dynamicRow = pinRow(extra);
    ASSERT_NE(dynamicRow, nullptr) << "the pin change remade the open row's pin rows";
    EXPECT_EQ(dynamicRow->getText(), std::string(extra->label()) + ": extra input");
    EXPECT_NE(dynamicRow->getIcon(), nullptr);
}

TEST_F(OutlinerTest, DeletingAnItemUnderAPinRemakesThePinRowsWithTheirOpenStates) {
    Node* target = add(NT_TEX_MULTIPLY, "target", 0, 0);
    Node* left = add(NT_TEX_MULTIPLY, "left", 0, 0);
    Node* right = add(NT_TEX_MULTIPLY, "right", 0, 0);
    Node* deeper = add(NT_TEX_MULTIPLY, "deeper", 0, 0);
    target->pin(P_TEXTURE1)->connectTo(left, 0);
    target->pin(P_TEXTURE2)->connectTo(right, 0);
    // Gives right an input of its own, so the branch opened below target has content whose state
    // can be lost.
    right->pin(P_TEXTURE1)->connectTo(deeper, 0);
    makeOutliner();
    rowOf(target).setOpen(true);
    // Opens a second level. This is the open state that must survive the remake; its two sub rows
    // are the two texture pins of right.
    pinRow(target->pin(P_TEXTURE2))->setOpen(true);
    ASSERT_EQ(pinRow(target->pin(P_TEXTURE2))->getNumSubItems(), 2);

    // Deleting left also disconnects the first pin of target, which makes the outliner remake all
    // pin rows of target, including the open one that has nothing to do with left.
    root.deleteItem(left, false);
    // Rows are looked up again after the deletion, because pointers to the old pin rows would be
    // dangling.
    NodeItemTreeItem& targetRow = rowOf(target);
    // The first pin falls back to its bare label, while the second still names its input.
    EXPECT_EQ(texts(targetRow),
              (std::vector<std::string>{target->pin(P_TEXTURE1)->label(), std::string(target->pin(P_TEXTURE2)->label()) + ": right"}));
    NodeItemTreeItem* remade = pinRow(target->pin(P_TEXTURE2));
    ASSERT_NE(remade, nullptr);
    EXPECT_TRUE(remade->isOpen()) << "the open branch comes back open";
    EXPECT_EQ(remade->getNumSubItems(), 2);
    // Both rows of left must be gone, the one among the scene's members and the one under the pin.
    EXPECT_EQ(outliner->rowCount(left), 0u);
}

TEST_F(OutlinerTest, DeletingAnItemShownTwiceUnderOneNodeIsSafe) {
    Node* target = add(NT_TEX_MULTIPLY, "target", 0, 0);
    Node* both = add(NT_TEX_MULTIPLY, "both", 0, 0);
    target->pin(P_TEXTURE1)->connectTo(both, 0);
    target->pin(P_TEXTURE2)->connectTo(both, 0);
    makeOutliner();
    rowOf(target).setOpen(true);
    // The three rows are one among the scene's members and one under each of the two pins.
    ASSERT_EQ(outliner->rowCount(both), 3u);
    root.deleteItem(both, false);  // one delivery reaches rows that the first of them deletes
    EXPECT_EQ(outliner->rowCount(both), 0u);
    // Both pins keep their rows and lose just the name of their input.
    EXPECT_EQ(texts(rowOf(target)),
              (std::vector<std::string>{target->pin(P_TEXTURE1)->label(), target->pin(P_TEXTURE2)->label()}));
}

TEST_F(OutlinerTest, ShowItemMakesTheRowsAboveAPinAndSelectsItsRowOnly) {
    NodeGraph* nested = root.createGraph(GT_STANDARD, 0, "nested", false, {0, 0});
    Node* inner = add(NT_TEX_MULTIPLY, "inner", 0, 0, nested);
    Node* feeder = add(NT_TEX_MULTIPLY, "feeder", 0, 0, nested);
    inner->pin(P_TEXTURE2)->connectTo(feeder, 0);
    makeOutliner();
    // Establishes that the graph's branch is still unopened, so showItem has to create every level
    // on the way down to the pin.
    ASSERT_EQ(outliner->findRow(inner), nullptr);
    // The target is either an item or a pin, and the other argument is null. Given a pin, the call
    // must select the row of that pin and not the row of the node it belongs to or of the feeder
    // it shows.
    outliner->showItem(nullptr, inner->pin(P_TEXTURE2));
    NodeItemTreeItem* row = pinRow(inner->pin(P_TEXTURE2));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isSelected());
    EXPECT_EQ(outliner->getTreeView().getNumSelectedItems(), 1);
    // Walks from the row up to the root. One closed ancestor would be enough to keep the selected
    // row out of sight.
    for (juce::TreeViewItem* above = row->getParentItem(); above != nullptr; above = above->getParentItem())
        EXPECT_TRUE(above->isOpen());
    EXPECT_EQ(changes.selectedPinCount(), 0u) << "the change manager's selection stays";

    // An item of a settings graph has no row to reveal.
    outliner->showItem(settingsNode, nullptr);
    // The failed request must leave the earlier selection alone. Using row again is fine because
    // nothing was remade in between.
    EXPECT_TRUE(row->isSelected());
    EXPECT_EQ(outliner->findRow(settingsNode), nullptr);
}

TEST_F(OutlinerTest, SelectionFollowsClicksAndTheChangeManager) {
    Node* target = add(NT_TEX_MULTIPLY, "target", 0, 0);
    Node* other = add(NT_TEX_MULTIPLY, "other", 0, 0);
    target->pin(P_TEXTURE1)->connectTo(other, 0);
    makeOutliner();
    // The pin row has to exist before the selection is made, since it is checked as one of the
    // selected rows.
    rowOf(target).setOpen(true);

    // First direction: the selection is set in the change manager and the tree follows. The node
    // other has two rows here, and both are marked.
    changes.setSelection({other}, {}, false, false);
    EXPECT_TRUE(rowOf(other).isSelected());
    EXPECT_TRUE(pinRow(target->pin(P_TEXTURE1))->isSelected()) << "every row of the selected item";
    EXPECT_FALSE(rowOf(target).isSelected());

    // With true the position is relative to the tree view, which is the component that receives
    // the click.
    const juce::Rectangle<int> bounds = rowOf(target).getItemPosition(true);
    click(outliner->getTreeView(), float(bounds.getX() + 40), float(bounds.getCentreY()));
    std::vector<NodeItem*> selected;
    changes.selectedItems(selected);
    // Second direction: the click on the row replaces the selection in the change manager, and
    // both rows of other lose their mark as a result.
    EXPECT_EQ(selected, (std::vector<NodeItem*>{target}));
    EXPECT_TRUE(rowOf(target).isSelected());
    EXPECT_FALSE(rowOf(other).isSelected());
    screenshot("tree");
}

TEST_F(OutlinerTest, CollapseAndExpandVisitEveryRowAndKeepTheStates) {
    NodeGraph* nested = root.createGraph(GT_STANDARD, 0, "nested", false, {0, 0});
    add(NT_TEX_MULTIPLY, "inner", 0, 0, nested);
    makeOutliner();
    // Sub rows are made when their parent opens, so expandAll has to go on into rows that did not
    // exist when it started.
    outliner->expandAll();
    NodeItemTreeItem& nestedRow = rowOf(nested);
    EXPECT_TRUE(nestedRow.isOpen());
    ASSERT_GE(nestedRow.getNumSubItems(), 1);
    // A graph's members do not hang directly under its row; a row for the contents stands in
    // between.
    EXPECT_EQ(dynamic_cast<TreeViewSceneItem*>(nestedRow.getSubItem(0))->getText(), "Node Graph Contents");
    EXPECT_TRUE(nestedRow.getSubItem(0)->isOpen());
    outliner->collapseAll();
    EXPECT_FALSE(nestedRow.isOpen());
    outliner->expandAll();
    // Rebuilding replaces the rows, so nestedRow must not be used after this line and each check
    // fetches the row again.
    outliner->buildTree();
    EXPECT_TRUE(rowOf(nested).isOpen()) << "open states survive a rebuild";
    EXPECT_TRUE(rowOf(nested).getSubItem(0)->isOpen());
    // The tree lays its rows out on a later update, so the message loop has to run before the
    // picture is taken.
    runLoopFor(50);
    screenshot("expanded");
}

TEST_F(OutlinerTest, ASceneAsAPersonSeesIt) {
    Node* mix = add(NT_TEX_MULTIPLY, "Mix", 0, 0);
    Node* noise = add(NT_TEX_FLOAT, "Noise level", 0, 0);
    mix->pin(P_TEXTURE1)->connectTo(noise, 0);
    NodeGraph* nested = root.createGraph(GT_STANDARD, 0, "Wood group", false, {0, 0});
    Node* inner = add(NT_TEX_MULTIPLY, "Grain", 0, 0, nested);
    Node* out = add(NT_OUT_TEXTURE, "Wood", 0, 0, nested);
    out->pin(P_INPUT)->connectTo(inner, 0);
    mix->pin(P_TEXTURE2)->connectTo(out, 0);
    for (const char* name : {"Texture 10", "Texture 9", "Texture 2"}) add(NT_TEX_FLOAT, name, 0, 0);
    makeOutliner();
    // Reveals a node inside the graph, which opens the graph's row and its contents row. The row
    // count below depends on this happening before Mix is opened.
    outliner->showItem(inner, nullptr);
    rowOf(mix).setOpen(true);
    changes.setSelection({noise}, {}, false, false);
    EXPECT_EQ(texts(*outliner->getRootRow()),
              (std::vector<std::string>{"Mix", "Noise level", "Texture 2", "Texture 9", "Texture 10", "Wood group"}));
    EXPECT_NE(outliner->getRootRow()->getIcon(), nullptr);
    EXPECT_EQ(rowOf(mix).getNumSubItems(), 2);
    // The one sub row is the contents row. The 15 rows counted next are the scene, its 6 members,
    // the 2 pin rows of Mix, and twice the 3 rows of the graph: its contents row, Grain and Wood.
    EXPECT_EQ(rowOf(nested).getNumSubItems(), 1);
    // The nested graph's row was left open, so its row under Mix's pin opens too, with its contents.
    EXPECT_EQ(outliner->getTreeView().getNumRowsInTree(), 15);
    runLoopFor(50);  // the tree lays its rows out on its next update
    screenshot();
}

TEST_F(OutlinerTest, ARowsMenuActsOnItsItem) {
    add(NT_TEX_MULTIPLY, "keep", 0, 0);
    Node* victim = add(NT_TEX_MULTIPLY, "victim", 0, 0);
    makeOutliner();
    // Builds the item's own entries to learn where Delete stands. The index is then used in the
    // menu of the row, so the entries which that menu adds must come after these.
    std::vector<MenuEntry> entries;
    addNodeItemMenuItems(entries, victim);
    const auto deleteEntry = std::find_if(entries.begin(), entries.end(),
                                          [](const MenuEntry& entry) { return entry.id == MENU_DELETE; });
    ASSERT_NE(deleteEntry, entries.end());
    const int deleteIndex = static_cast<int>(deleteEntry - entries.begin());
    const int expectedCount = static_cast<int>(entries.size()) + 3;  // a separator and the two show entries

    // A menu closes unchosen when it sees its program lose the focus for a moment, which the window system may
    // report at any time: the click is tried again then, at most three times.
    int shownEntries = -1;
    // The loop also ends once the victim has no rows left, which means that Delete worked. A
    // further round would have no row to click.
    for (int attempt = 0; attempt < 3 && outliner->rowCount(victim) != 0; ++attempt) {
        // Waits just before a repeated try, to let the focus settle.
        runLoopFor(attempt > 0 ? 400 : 0);
        // The chooser is made before the click, so that it is already waiting when the menu
        // appears. The entry comes as a safe pointer that turns null when the menu is deleted,
        // which can happen during any run of the message loop; hence the test before each use.
        grapheditortest::PopupChooser chooser(deleteIndex, [this](juce::Component::SafePointer<juce::Component> entry) {
            screenshotOf(*entry->getParentComponent(), "menu");
            // The menu highlights the entry under the pointer once it has been open a moment (the pointer moves
            // along it meanwhile, an event every 40 ms); Return chooses it.
            for (int step = 0; step < 8 && entry != nullptr; ++step) {
                // The x position grows by one pixel per step, so each event is a real movement.
                systemPointer(*entry, 20.0f + float(step), 5.0f);
                runLoopFor(40);
            }
            // If the menu has closed meanwhile, the key is not sent, since it would reach whatever
            // has the focus then.
            if (entry != nullptr) typeSystemKey(juce::KeyPress(juce::KeyPress::returnKey));
            runLoopFor(50);
        });
        const juce::Rectangle<int> bounds = rowOf(victim).getItemPosition(true);
        click(outliner->getTreeView(), float(bounds.getX() + 40), float(bounds.getCentreY()),
              juce::ModifierKeys::rightButtonModifier);
        // The click can return while the menu is still open, so this waits until nothing is modal,
        // for 2 seconds at most, before the count is read.
        runLoopUntil([&] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 2000);
        shownEntries = chooser.shownEntries();
    }
    EXPECT_EQ(shownEntries, expectedCount);
    std::vector<NodeItem*> left;
    // The scene is asked first and the tree afterwards: a row that merely vanished would not prove
    // that the item was deleted.
    root.findItemsByName("victim", left, false);
    EXPECT_TRUE(left.empty()) << "\"Delete\" deleted the row's item";
    EXPECT_EQ(texts(*outliner->getRootRow()), (std::vector<std::string>{"keep"}));
}

TEST_F(OutlinerTest, PopulateWithoutARowIsReported) {
    makeOutliner();
    // The capture has to exist before the call whose message it should hold.
    testsupport::LogCapture log;
    outliner->populateItem(nullptr);
    EXPECT_TRUE(log.contains("Invalid tree item passed."));
}

// ---- the pane and its descriptors

class TestPane : public WorkPaneModule {
public:
    using WorkPaneModule::WorkPaneModule;
    // This pane offers no commands and no toolbar items. The limit test needs nothing but a module
    // that can be created and counted.
    void getCommandIds(juce::Array<int>&) override {}
    void getDefaultToolbarItemIds(juce::Array<int>&) override {}
    void updateToolbarState() override {}
};

// A plain TEST without the fixture: no scene, outliner or window is set up here, so the
// descriptors have to be in the registry on their own.
TEST(EditorPaneRegistration, TheDescriptorsAreRegisteredBeforeAnyWindow) {
    const VeltraModuleInfo* inspector = ModuleRegistry::instance().findModuleInfo(kNodeInspectorPaneId);
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->name, "Node inspector");
    EXPECT_EQ(inspector->instanceLimit, 1);
    const VeltraModuleInfo* editor = ModuleRegistry::instance().findModuleInfo(kNodeGraphEditorPaneId);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->name, "Nodegraph editor");
    EXPECT_EQ(editor->description, "Edits node graphs.");
    EXPECT_EQ(editor->instanceLimit, 4);
    EXPECT_EQ(ModuleRegistry::instance().findModuleInfo(kSceneOutlinerPaneId)->instanceLimit, 3);
    EXPECT_EQ(editor->type, ModuleType::WorkPane);
    EXPECT_TRUE(editor->categoryFlag);
}

TEST_F(OutlinerTest, PanesBeyondTheirLimitAreRefused) {
    // The slot for the inspector's factory is shared by the process. The test fills it with one
    // that makes TestPane and keeps the returned earlier factory to restore it below.
    const ModuleFactory previousInspector = setNodeInspectorPaneFactory(
        [](const VeltraModuleInfo& info) -> VeltraModule* { return new TestPane(info); });
    struct Case {
        int32_t id;
        int limit;
    };
    for (const Case& kind : {Case{kNodeGraphEditorPaneId, 4}, Case{kNodeInspectorPaneId, 1},
                             Case{kSceneOutlinerPaneId, 3}}) {
        // The limit counts modules that are alive, so the panes are held in the vector while one
        // more is tried. It belongs to the loop body, so each kind's panes are released before the
        // next kind starts.
        std::vector<std::unique_ptr<WorkPaneComponent>> panes;
        for (int i = 0; i < kind.limit; ++i) {
            panes.push_back(std::make_unique<WorkPaneComponent>(nullptr, kind.id, 0));
            EXPECT_NE(panes.back()->module(), nullptr) << kind.id;
        }
        testsupport::LogCapture log;
        // Going over the limit does not fail the construction of the component. It exists without
        // a module, and the log names the refused id.
        WorkPaneComponent refused(nullptr, kind.id, 0);
        EXPECT_EQ(refused.module(), nullptr) << kind.id;
        EXPECT_TRUE(log.contains("cannot create a work pane module for id " + std::to_string(kind.id)));
    }
    setNodeInspectorPaneFactory(previousInspector);
    // With the inspector's slot empty the workspace opens nothing.
    const ModuleFactory none = setNodeInspectorPaneFactory(nullptr);
    // The descriptor stays registered while the factory is null, so createModule has to cope with
    // a known id that has nothing to build it.
    EXPECT_EQ(ModuleRegistry::instance().createModule(kNodeInspectorPaneId), nullptr);
    setNodeInspectorPaneFactory(none);
}

TEST_F(OutlinerTest, TheCollapseCommandsTakeThePaneFromTheirParameters) {
    NodeGraph* nested = root.createGraph(GT_STANDARD, 0, "nested", false, {0, 0});
    add(NT_TEX_MULTIPLY, "inner", 0, 0, nested);
    OutlinerComponent pane(sceneOutlinerPaneDescriptor(), &root);
    show(pane, 300, 300);
    installDesktopServices();
    CommandParameters parameters;
    // The commands learn which pane to act on from this value, passed as a plain component
    // pointer, and not from the focus.
    parameters.values[CommandParameters::kComponent] = static_cast<juce::Component*>(&pane);
    ASSERT_NE(CommandBodyTable::instance().find(61), nullptr);
    // Command 61 expands and command 60 collapses, as the row states after each call show. Both
    // return true when they had an outliner to act on.
    EXPECT_TRUE((*CommandBodyTable::instance().find(61))(parameters));
    EXPECT_TRUE(pane.getOutliner().findRow(nested)->isOpen());
    EXPECT_TRUE((*CommandBodyTable::instance().find(60))(parameters));
    // Collapsing includes the root row, not just the branches below it.
    EXPECT_FALSE(pane.getOutliner().getRootRow()->isOpen());
    testsupport::LogCapture log;
    CommandParameters none;
    // Without a component in the parameters the command reports failure and logs it, and no pane
    // is touched.
    EXPECT_FALSE((*CommandBodyTable::instance().find(60))(none));
    EXPECT_TRUE(log.contains("passed in NULL outliner!"));
    removeDesktopServices();
}

TEST_F(OutlinerTest, ThePaneTitlesItsTabWithTheSceneName) {
    add(NT_TEX_MULTIPLY, "a", 0, 0);
    root.setName("");
    OutlinerComponent pane(sceneOutlinerPaneDescriptor(), &root);
    show(pane, 300, 300);
    // An empty scene name becomes a single space, so the tab's title is never an empty string.
    EXPECT_EQ(pane.getTabs().getTabNames()[0], " ");
    juce::Array<int> ids;
    pane.getCommandIds(ids);
    // The comparison covers the order of the ids as well as their presence.
    EXPECT_EQ(ids, juce::Array<int>({13, 14, 12, 15, 16, 17}));
    ids.clear();
    pane.getDefaultToolbarItemIds(ids);
    // The same two commands as in the test above, with expanding placed first.
    EXPECT_EQ(ids, juce::Array<int>({61, 60}));
    EXPECT_EQ(pane.getOutliner().getBounds().getWidth(), 300);
    pane.collapseAll();
    EXPECT_FALSE(pane.getOutliner().getRootRow()->isOpen());
    pane.expandAll();
    EXPECT_TRUE(pane.getOutliner().getRootRow()->isOpen());
}

}  // namespace
