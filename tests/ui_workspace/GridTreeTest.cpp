// The docking tree: the layout pass of cumulative edges, the surgery of removals, unwrapping and splits (each
// checked against the tree it must leave), the refusal of a foreign leaf, and spacer drags with real mouse
// events against the 128-pixel floor.
#include <functional>
#include <string>

#include "WorkspaceFixture.h"
#include "testsupport/LogCapture.h"
#include "workspace/GridLeaf.h"
#include "workspace/InternalGrid.h"
#include "workspace/WorkspaceGridLayout.h"

namespace workspacetest {
namespace {

// Tests nest leaf() and grid() calls into a tree, hand it to layout.setRoot and then find panes
// again by component ID. The helpers and the layout are public because the lambdas of the surgery
// table reach them through a GridTree reference.
class GridTree : public WorkspaceTest {
public:
    // A leaf of a new unlimited test pane named by its letter.
    RefPtr<GridBase> leaf(const char* name) {
        // The tree takes over this raw pointer: the pane is deleted with its leaf's removal unless
        // removePane is told to let it go.
        auto* pane = new WorkPaneComponent(nullptr, kFreePane, kToolbarTop);
        pane->setComponentID(name);
        return RefPtr<GridBase>(new GridLeaf(&layout, pane));
    }
    RefPtr<GridBase> grid(bool horizontal, std::vector<std::pair<RefPtr<GridBase>, float>> children) {
        RefPtr<InternalGrid> node(new InternalGrid(&layout, horizontal));
        for (auto& [child, size] : children) node->addChild(child, size);
        return node;
    }
    // Panes are direct children of the layout however deep their leaf sits in the tree, so one
    // flat search is enough. Once a pane has been removed the result is null.
    WorkPaneComponent* pane(const char* name) {
        for (juce::Component* child : layout.getChildren())
            if (child->getComponentID() == name) return dynamic_cast<WorkPaneComponent*>(child);
        return nullptr;
    }

    // The text form is H or V for the orientation, then each child's share to three decimals and
    // its name, with nested grids in brackets of their own.
    static std::string describe(const GridBase* node) { return describeTree(node); }

    WorkspaceGridLayout layout{nullptr};

protected:
    // The panes go while their modules' registrations are still there.
    void TearDown() override {
        layout.setRoot(nullptr);
        WorkspaceTest::TearDown();
    }
};

TEST_F(GridTree, CumulativeEdgesShareTheExtentExactly) {
    layout.setRoot(grid(true, {{leaf("a"), 0.5f}, {leaf("b"), 0.5f}}));
    layout.setSize(1000, 300);
    // The 5-pixel spacer leaves 995 pixels, and half of that, 497.5, rounds to an edge at 498. The
    // second pane takes what remains, 497; rounding each width by itself would give 498 twice and
    // overrun the 1000 by one pixel.
    EXPECT_EQ(pane("a")->getBounds(), juce::Rectangle<int>(0, 0, 498, 300));
    auto* root = dynamic_cast<InternalGrid*>(layout.root());
    EXPECT_EQ(root->spacers()[0]->getBounds(), juce::Rectangle<int>(498, 0, 5, 300));
    EXPECT_EQ(pane("b")->getBounds(), juce::Rectangle<int>(503, 0, 497, 300));
    // A rectangle of no width leaves every bound as it was.
    layout.setSize(0, 300);
    EXPECT_EQ(pane("b")->getBounds(), juce::Rectangle<int>(503, 0, 497, 300));
}

TEST_F(GridTree, LayoutAroundOnePaneIsAHorizontalRootOfOneChild) {
    auto* single = new WorkPaneComponent(nullptr, kFreePane, kToolbarTop);
    single->setSize(320, 200);
    WorkspaceGridLayout around(nullptr, single);
    auto* root = dynamic_cast<InternalGrid*>(around.root());
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isHorizontal);
    EXPECT_EQ(root->children().size(), 1u);
    EXPECT_TRUE(root->spacers().empty());
    EXPECT_EQ(around.getBounds(), juce::Rectangle<int>(0, 0, 320, 200));
    EXPECT_EQ(single->getParentComponent(), &around);
}

// One row of the table: the tree to build, the operation on it and the text of the tree it must
// leave. The functions get the fixture as an argument, so the lambdas need no captures.
struct Surgery {
    const char* name;
    std::function<RefPtr<GridBase>(GridTree&)> build;
    std::function<void(GridTree&)> operate;
    const char* expected;
};

class GridSurgery : public GridTree {
protected:
    void run(const Surgery& surgery) {
        // Each row replaces the tree the row before left behind, so rows don't depend on one
        // another.
        layout.setRoot(surgery.build(*this));
        layout.setSize(900, 600);
        surgery.operate(*this);
        EXPECT_EQ(describe(layout.root()), surgery.expected) << surgery.name;
    }
};

TEST_F(GridSurgery, RemovalsAndSplitsLeaveTheExpectedTree) {
    // A removal scales the remaining shares back to a sum of 1: without b, 0.2 and 0.5 over 0.7
    // become 0.286 and 0.714.
    const Surgery table[] = {
        {"the middle of three",
         [](GridTree& t) { return t.grid(true, {{t.leaf("a"), 0.2f}, {t.leaf("b"), 0.3f}, {t.leaf("c"), 0.5f}}); },
         [](GridTree& t) { t.layout.removePane(t.pane("b"), true); }, "H[0.286 a, 0.714 c]"},
        {"one pane of a two-pane sub-grid",
         [](GridTree& t) {
             // Without c the vertical grid holds b alone, so b takes the grid's place and its
             // whole share of 0.6.
             return t.grid(true, {{t.leaf("a"), 0.4f}, {t.grid(false, {{t.leaf("b"), 0.5f}, {t.leaf("c"), 0.5f}}), 0.6f}});
         },
         [](GridTree& t) { t.layout.removePane(t.pane("c"), true); }, "H[0.400 a, 0.600 b]"},
        {"a same-orientation grandchild merges",
         [](GridTree& t) {
             // Removing b leaves the vertical grid with only the inner horizontal one, which then
             // meets a horizontal root. Its children move up into the root, their shares
             // multiplied by the grid's: 0.4 x 0.5 = 0.2 each.
             return t.grid(true, {{t.leaf("a"), 0.6f},
                                  {t.grid(false, {{t.leaf("b"), 0.5f},
                                                  {t.grid(true, {{t.leaf("c"), 0.5f}, {t.leaf("d"), 0.5f}}), 0.5f}}),
                                   0.4f}});
         },
         [](GridTree& t) { t.layout.removePane(t.pane("b"), true); }, "H[0.600 a, 0.200 c, 0.200 d]"},
        {"a vertical split in a horizontal grid",
         [](GridTree& t) { return t.grid(true, {{t.leaf("a"), 0.5f}, {t.leaf("b"), 0.5f}}); },
         [](GridTree& t) {
             // The split runs across the root's orientation, so a new vertical grid inherits a's
             // share of 0.5 and divides itself evenly between a and n.
             auto* added = new WorkPaneComponent(nullptr, kFreePane, kToolbarTop);
             added->setComponentID("n");
             t.layout.splitPane(t.pane("a"), added, true);
         },
         "H[0.500 V[0.500 a, 0.500 n], 0.500 b]"},
        {"a horizontal split in a horizontal grid",
         [](GridTree& t) { return t.grid(true, {{t.leaf("a"), 0.5f}, {t.leaf("b"), 0.5f}}); },
         [](GridTree& t) {
             // Here the split follows the root's orientation, so no grid is added: n goes in after
             // a and the two halve its 0.5 into 0.25 each.
             auto* added = new WorkPaneComponent(nullptr, kFreePane, kToolbarTop);
             added->setComponentID("n");
             t.layout.splitPane(t.pane("a"), added, false);
         },
         "H[0.250 a, 0.250 n, 0.500 b]"},
        {"the root's last grid becomes the root",
         [](GridTree& t) {
             // The remaining grid replaces the root with its own orientation, and its shares stay
             // 0.5 each because there is no parent share left to multiply by.
             return t.grid(true, {{t.leaf("a"), 0.5f}, {t.grid(false, {{t.leaf("b"), 0.5f}, {t.leaf("c"), 0.5f}}), 0.5f}});
         },
         [](GridTree& t) { t.layout.removePane(t.pane("a"), true); }, "V[0.500 b, 0.500 c]"},
    };
    for (const Surgery& surgery : table) run(surgery);
}

TEST_F(GridSurgery, RemovedPanesAreDeletedUnlessTheLeafLetsGo) {
    // The registry's instance count shows whether a pane was really deleted: three are added, so
    // one deletion leaves before + 2.
    const int32_t before = ModuleRegistry::instance().instanceCount(kFreePane);
    layout.setSize(900, 600);
    layout.setRoot(grid(true, {{leaf("a"), 0.5f}, {leaf("b"), 0.5f}, {leaf("c"), 0.5f}}));
    layout.removePane(pane("a"), true);
    EXPECT_EQ(ModuleRegistry::instance().instanceCount(kFreePane), before + 2);
    WorkPaneComponent* kept = pane("b");
    // With false the leaf leaves the tree but the pane lives on, so the count stays and the caller
    // must delete it. A root left with a single leaf remains a grid.
    layout.removePane(kept, false);
    EXPECT_EQ(ModuleRegistry::instance().instanceCount(kFreePane), before + 2);
    EXPECT_EQ(describe(layout.root()), "H[1.000 c]");
    delete kept;
}

TEST_F(GridSurgery, AForeignLeafOrALeafToUnwrapIsRefusedAndChangesNothing) {
    layout.setRoot(grid(true, {{leaf("a"), 0.5f}, {leaf("b"), 0.5f}}));
    WorkspaceGridLayout other{nullptr};
    // This leaf is built with the same layout but never put into its tree, so only a search of the
    // tree can tell that it is foreign.
    RefPtr<GridBase> foreign = leaf("x");
    testsupport::LogCapture log;
    layout.removeLeaf(dynamic_cast<GridLeaf*>(foreign.get()), true);
    EXPECT_EQ(log.count("tried to delete a pane which is not there"), 1);
    dynamic_cast<InternalGrid*>(layout.root())->unwrapChildGridIfNeeded(0);
    EXPECT_EQ(log.count("unwrapChildGridIfNeeded called for a leaf"), 1);
    EXPECT_EQ(describe(layout.root()), "H[0.500 a, 0.500 b]");
}

class SpacerDrag : public GridTree {
protected:
    // Two panes side by side in 1000 pixels; the right one has the given width.
    InternalGrid& showWithRightWidth(int right) {
        // 995 is the 1000 pixels less the 5-pixel spacer, so the share comes out at exactly the
        // wanted width, for example 300 / 995.
        const float share = static_cast<float>(right) / 995.0f;
        layout.setRoot(grid(true, {{leaf("a"), 1.0f - share}, {leaf("b"), share}}));
        show(layout, 1000, 200);
        auto& root = *dynamic_cast<InternalGrid*>(layout.root());
        EXPECT_EQ(root.pixelSizes()[1], right);
        return root;
    }
    // Presses on the spacer's middle and drags in steps to each offset from the press (layout coordinates).
    void dragSpacer(InternalGrid& root, std::vector<int> offsets, std::vector<int>* rightWidths) {
        // The bar is read once, before it moves, so every offset counts from the press. The
        // offsets must not be empty, as the release uses the last one.
        const juce::Rectangle<int> bar = root.spacers()[0]->getBounds();
        const float x = static_cast<float>(bar.getCentreX()), y = 100.0f;
        move(layout, x, y);
        press(layout, x, y);
        for (int offset : offsets) {
            drag(layout, x + static_cast<float>(offset), y);
            // Reading the width after each step shows that the panes follow during the drag, not
            // just on release.
            rightWidths->push_back(pane("b")->getWidth());
        }
        release(layout, x + static_cast<float>(offsets.back()), y);
    }
};

TEST_F(SpacerDrag, StopsAtTheFloorAndComesBackAtOnce) {
    InternalGrid& root = showWithRightWidth(300);
    std::vector<int> widths;
    // 10 pixels a step towards the 300-pixel neighbour, past its floor, then back.
    dragSpacer(root, {40, 80, 120, 160, 200, 240, 260, 240}, &widths);
    // The width follows the pointer until 300 - 200 = 100 would pass the floor, then holds at 128.
    // Going back from 260 to 240 adds those 20 pixels at once, giving 148, because the overshoot
    // is not remembered.
    EXPECT_EQ(widths, (std::vector<int>{260, 220, 180, 140, 128, 128, 128, 148}));
    EXPECT_EQ(pane("a")->getWidth() + 5 + pane("b")->getWidth(), 1000);
    float total = 0.0f;
    for (const auto& child : root.children()) total += child.size;
    EXPECT_NEAR(total, 1.0f, 1e-5f);
    screenshot();
}

TEST_F(SpacerDrag, ANeighbourBelowTheFloorGrowsButDoesNotShrink) {
    InternalGrid& root = showWithRightWidth(100);
    std::vector<int> widths;
    dragSpacer(root, {20, 40, 0, -30}, &widths);
    // At 100 the pane is already under the floor: it neither shrinks nor jumps to 128. Moving back
    // from 40 to 0 adds 40, and on to -30 another 30.
    EXPECT_EQ(widths, (std::vector<int>{100, 100, 140, 170}));
}

}  // namespace
}  // namespace workspacetest
