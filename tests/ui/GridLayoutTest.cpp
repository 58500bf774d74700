// The grid layout: preferred sizes, spans, elasticities, nested grids and updates, one table of layouts; an
// update at the same size moves nothing; every misuse logs its line once and moves nothing.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/LogCapture.h"
#include "widgets/GridLayout.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using Veltra::GridLayout;

// Counts how often its bounds change.
class CountingComponent : public juce::Component {
public:
    // The toolkit calls moved() for a new position and resized() for a new size, so a change of
    // both counts twice, and setting the bounds a component already has counts nothing.
    void moved() override { ++boundsChanges; }
    void resized() override { ++boundsChanges; }
    int boundsChanges = 0;
};

// Gives a test an owner component and sized parts to lay out in it. Its members are public because
// threeRows() and the lambdas in the tables work on the fixture from outside the class.
class GridLayoutTest : public ::testing::Test {
public:
    // A component of that size in the owner.

    CountingComponent& part(int width, int height) {
        // Held by pointer, so a part stays at its address while the vector grows; the layout goes
        // on using the parts after setup.
        parts.push_back(std::make_unique<CountingComponent>());
        // Sized before the caller passes it to the layout, which takes this as the part's
        // preferred size.
        parts.back()->setSize(width, height);
        owner.addAndMakeVisible(*parts.back());
        return *parts.back();
    }
    std::vector<juce::Rectangle<int>> bounds() const {
        std::vector<juce::Rectangle<int>> result;
        // In the order of creation, so the expected lists in the tables follow the order of the
        // part() calls.
        for (const auto& component : parts) result.push_back(component->getBounds());
        return result;
    }
    static int linesContaining(const testsupport::LogCapture& log, const std::string& text) {
        int count = 0;
        // Counts lines, not occurrences: a line that holds the text twice still adds 1.
        for (const std::string& line : log.lines()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    juce::Component owner;
    // Declared after owner and so destroyed before it. Destroying a part also takes it out of the
    // owner, which is why parts.clear() is enough to start the next case.
    std::vector<std::unique_ptr<CountingComponent>> parts;
};

struct LayoutCase {
    const char* name;
    // Runs the whole setup, from startSetup to endSetup, on a new layout.
    std::function<void(GridLayout&, GridLayoutTest&)> build;
    int ownerWidth, ownerHeight;  // 0: the owner keeps the preferred size
    int width, height;            // the grid's after the update
    int columns, rows;
    std::vector<juce::Rectangle<int>> bounds;
};

// One column of three items, 100, 80 and 120 wide and 20 high, default margins and spacings.
void threeRows(GridLayout& layout, GridLayoutTest& test, bool rigid) {
    // With -1 the grid uses its defaults, which the expected bounds below show as a margin of 10
    // and a gap of 6 between rows.
    layout.startSetup(-1, -1, -1, -1);
    layout.add(test.part(100, 20), 0, 0);
    layout.add(test.part(80, 20), 0, 1);
    layout.add(test.part(120, 20), 0, 2);
    if (rigid) {
        // Comes after the add() calls because it reaches just the rows and columns that exist by
        // then; one of the table's cases pins that down for rows.
        layout.setElasticityForAllCols(0.0f);
        layout.setElasticityForAllRows(0.0f);
    }
    layout.endSetup();
}

TEST_F(GridLayoutTest, LayoutTable) {
    // The widest part sets the column to 120. Rows start at 10, then 10 + 20 + 6 = 36, then 62.
    // With margins the grid is 10 + 120 + 10 = 140 wide and 10 + 3 * 20 + 2 * 6 + 10 = 92 high.
    const std::vector<juce::Rectangle<int>> column120 = {{10, 10, 120, 20}, {10, 36, 120, 20}, {10, 62, 120, 20}};
    const LayoutCase cases[] = {
        {"one column at its preferred size", [](GridLayout& l, GridLayoutTest& t) { threeRows(l, t, false); }, 0, 0,
         140, 92, 1, 3, column120},
        {"one column updated wider", [](GridLayout& l, GridLayoutTest& t) { threeRows(l, t, false); }, 240, 92, 240,
         92, 1, 3, {{10, 10, 220, 20}, {10, 36, 220, 20}, {10, 62, 220, 20}}},
        {"an owner smaller than preferred shrinks nothing",
         [](GridLayout& l, GridLayoutTest& t) { threeRows(l, t, false); }, 50, 40, 140, 92, 1, 3, column120},
        {"elasticities 0 leave the extra space empty", [](GridLayout& l, GridLayoutTest& t) { threeRows(l, t, true); },
         300, 200, 140, 92, 1, 3, column120},
        {"elasticities 1 and 2 share 10 spare pixels",
         [](GridLayout& l, GridLayoutTest& t) {
             l.startSetup(0, 0, 0, 0);
             l.add(t.part(50, 20), 0, 0);
             l.add(t.part(50, 20), 1, 0);
             // Column 0 keeps elasticity 1, so the 10 spare pixels split 1 to 2, or 3.33 and 6.67.
             // In whole pixels the columns become 53 and 57 and still add up to 110.
             l.setColElasticity(1, 2.0f);
             l.endSetup();
         },
         110, 20, 110, 20, 2, 1, {{0, 0, 53, 20}, {53, 0, 57, 20}}},
        {"a span wider than its columns enlarges them by elasticity (corners reversed)",
         [](GridLayout& l, GridLayoutTest& t) {
             // A horizontal spacing of 3 counts on both sides of the line between two columns, so
             // the gap is 6, with nothing at the outer edges.
             l.startSetup(0, 0, 3, 0);
             l.add(t.part(40, 20), 0, 0);
             l.add(t.part(60, 20), 1, 0);
             // The corners are given right to left. The columns offer 40 + 6 + 60 = 106 and the
             // span needs 150; the missing 44 is split evenly, so they grow to 62 and 82.
             l.addSpan(t.part(150, 20), 1, 1, 0, 1);
             l.endSetup();
         },
         0, 0, 150, 40, 2, 2, {{0, 0, 62, 20}, {68, 0, 82, 20}, {0, 20, 150, 20}}},
        {"a taller span over rows of elasticity 0 keeps the rows",
         [](GridLayout& l, GridLayoutTest& t) {
             l.startSetup(0, 0, 0, 0);
             l.add(t.part(10, 10), 0, 0);
             l.add(t.part(10, 10), 0, 1);
             l.setElasticityForAllRows(0.0f);
             // The span asks for 50, but both rows have elasticity 0 and can't grow, so it is cut
             // to the 10 + 10 they have.
             l.addSpan(t.part(10, 50), 1, 0, 1, 1);
             l.endSetup();
         },
         0, 0, 20, 20, 2, 2, {{0, 0, 10, 10}, {0, 10, 10, 10}, {10, 0, 10, 20}}},
        {"a row added after setElasticityForAllRows(0) has elasticity 1",
         [](GridLayout& l, GridLayoutTest& t) {
             l.startSetup(0, 0, 0, 0);
             l.add(t.part(10, 10), 0, 0);
             l.setElasticityForAllRows(0.0f);
             // Added after the call for all rows, this row has the usual elasticity of 1. Of an
             // owner height of 30, the rows prefer 20, and the spare 10 goes entirely to this one.
             l.add(t.part(10, 10), 0, 1);
             l.endSetup();
         },
         10, 30, 10, 30, 1, 2, {{0, 0, 10, 10}, {0, 10, 10, 20}}},
        {"setRowElasticity on a grid without columns adds one",
         [](GridLayout& l, GridLayoutTest&) {
             l.startSetup(0, 0, 0, 0);
             // Naming row 2 creates rows 0 to 2. A grid can't have rows without a column, so it
             // gets one as well, and the size stays 0 by 0.
             l.setRowElasticity(2, 1.0f);
             l.endSetup();
         },
         0, 0, 0, 0, 1, 3, {}},
        {"a nested grid in a larger cell shares the space by its own elasticities",
         [](GridLayout& l, GridLayoutTest& t) {
             l.startSetup(0, 0, 0, 0);
             l.add(t.part(100, 40), 0, 0);
             // From here to endNestedGrid() the indices and elasticities refer to the inner grid,
             // which sits in column 0, row 1 of the outer one.
             l.startNestedGrid(0, 1, 0, 1, 0, 0, 0, 0);
             l.add(t.part(20, 10), 0, 0);
             l.add(t.part(20, 10), 1, 0);
             // The inner grid prefers 40 but its cell is 100 wide. With column 0 fixed at 20, all
             // 60 spare pixels go to column 1, which becomes 80.
             l.setColElasticity(0, 0.0f);
             l.endNestedGrid();
             l.endSetup();
         },
         0, 0, 100, 50, 1, 2, {{0, 0, 100, 40}, {0, 40, 20, 10}, {20, 40, 80, 10}}},
        {"endSetup closes a nested grid left open, margins and spacings its own",
         [](GridLayout& l, GridLayoutTest& t) {
             l.startSetup(0, 0, 0, 0);
             l.add(t.part(100, 40), 0, 0);
             // The margins are 5 and 2, so the parts start at x 5 and are 100 - 2 * 5 = 90 wide.
             // The vertical spacing of -1 brings back the default gap of 6: the first part is at
             // 40 + 2 = 42, the second at 42 + 10 + 6 = 58, and the height ends at 58 + 10 + 2 =
             // 70.
             l.startNestedGrid(0, 1, 0, 1, 5, 2, 1, -1);
             l.add(t.part(20, 10), 0, 0);
             l.add(t.part(20, 10), 0, 1);
             l.endSetup();
         },
         0, 0, 100, 70, 1, 2, {{0, 0, 100, 40}, {5, 42, 90, 10}, {5, 58, 90, 10}}},
    };
    for (const LayoutCase& layoutCase : cases) {
        SCOPED_TRACE(layoutCase.name);
        parts.clear();
        GridLayout layout(owner);
        layoutCase.build(layout, *this);
        EXPECT_FALSE(layout.isInSetup());
        // width() and height() hold the preferred size once endSetup() has run, so a case with 0
        // here updates at exactly that size.
        owner.setSize(layoutCase.ownerWidth > 0 ? layoutCase.ownerWidth : layout.width(),
                      layoutCase.ownerHeight > 0 ? layoutCase.ownerHeight : layout.height());
        layout.update();
        EXPECT_EQ(layout.width(), layoutCase.width);
        EXPECT_EQ(layout.height(), layoutCase.height);
        EXPECT_EQ(layout.numCols(), layoutCase.columns);
        // Columns and rows are those of the outer grid; a nested grid counts as the cell it fills.
        EXPECT_EQ(layout.numRows(), layoutCase.rows);
        EXPECT_EQ(bounds(), layoutCase.bounds);
    }
}

TEST_F(GridLayoutTest, UpdateAtTheSameSizeMovesNothing) {
    GridLayout layout(owner);
    threeRows(layout, *this, false);
    owner.setSize(layout.width(), layout.height());
    // Clears what creating the parts and the setup itself have counted. The following update must
    // leave the counts at 0, so the setup has to have put the parts in place already.
    for (auto& component : parts) component->boundsChanges = 0;
    layout.update();
    for (auto& component : parts) EXPECT_EQ(component->boundsChanges, 0);

    owner.setSize(200, layout.height());
    layout.update();
    // The column grows from 120 to 200 - 2 * 10 = 180 while x and y stay, so resized() is called
    // and moved() is not.
    EXPECT_EQ(parts[0]->boundsChanges, 1) << "only the widths change";
    EXPECT_EQ(parts[2]->getBounds(), juce::Rectangle<int>(10, 62, 180, 20));
    layout.update();
    EXPECT_EQ(parts[0]->boundsChanges, 1);

    // Shrinking back restarts from the preferred sizes.
    owner.setSize(140, 92);
    layout.update();
    EXPECT_EQ(parts[2]->getBounds(), juce::Rectangle<int>(10, 62, 120, 20));
}

TEST_F(GridLayoutTest, EachMisuseLogsItsLineOnceAndMovesNothing) {
    struct Misuse {
        // Part of the logged message, enough to recognise it by.
        const char* line;
        std::function<void(GridLayout&, GridLayoutTest&)> act;
    };
    const Misuse misuses[] = {
        {"grid setup wasn't started", [](GridLayout& l, GridLayoutTest& t) { l.add(t.part(30, 30), 0, 5); }},
        {"setup grid stack should be empty at the beginning of the layout setup",
         [](GridLayout& l, GridLayoutTest&) {
             l.startSetup(0, 0, 0, 0);
             // The second call finds the setup of the first still open, and that is the misuse.
             l.startSetup(0, 0, 0, 0);
         }},
        {"no nested grid active",
         [](GridLayout& l, GridLayoutTest&) {
             l.startSetup(0, 0, 0, 0);
             l.endNestedGrid();
         }},
        {"update during grid setup is not allowed",
         [](GridLayout& l, GridLayoutTest& t) {
             l.startSetup(0, 0, 0, 0);
             // The owner gets a different size first, so an update that went ahead in spite of the
             // open setup would move the parts and be noticed.
             t.owner.setSize(400, 300);
             l.update();
         }},
        {"trying to update grid layout with 0 rows",
         [](GridLayout&, GridLayoutTest& t) {
             // The misuse happens on a separate grid with an owner of its own, and the three parts
             // of the outer layout must not be affected by it.
             juce::Component emptyOwner;
             GridLayout empty(emptyOwner);
             empty.startSetup(0, 0, 0, 0);
             empty.endSetup();
             emptyOwner.setSize(50, 0);
             empty.update();
             t.owner.setSize(400, 300);
         }},
    };
    for (const Misuse& misuse : misuses) {
        SCOPED_TRACE(misuse.line);
        parts.clear();
        GridLayout layout(owner);
        threeRows(layout, *this, false);
        owner.setSize(layout.width(), layout.height());
        const std::vector<juce::Rectangle<int>> before = bounds();
        const int columns = layout.numCols(), rows = layout.numRows();
        // Capture begins after the regular setup, so the lines counted below come from the misuse.
        testsupport::LogCapture log;
        misuse.act(layout, *this);
        EXPECT_EQ(linesContaining(log, misuse.line), 1);
        // With the check above, this means that the expected line is there and no other line came
        // with it.
        EXPECT_EQ(log.lines().size(), 1u);
        // Some of the misuses open a new setup on the finished grid, so this also checks that
        // startSetup() doesn't drop the columns and rows it already has.
        EXPECT_EQ(layout.numCols(), columns);
        EXPECT_EQ(layout.numRows(), rows);
        // The first misuse creates a part that the layout refuses. Cutting the list back to its
        // earlier length leaves the original three for the comparison.
        parts.resize(before.size());
        EXPECT_EQ(bounds(), before);
    }
}

// Indices at or beyond the bound, the largest one included, whose + 1 wraps to 0: each call logs once and
// changes nothing; the last cell within the bound is still taken.
TEST_F(GridLayoutTest, CellsBeyondTheBoundAreRefusedAndChangeNothing) {
    constexpr uint32_t kLast = GridLayout::kMaxLines - 1;
    // The first value is the lowest one refused, since the last valid index is kMaxLines - 1.
    // 0x80000000 would turn negative if it were stored in a signed 32-bit integer.
    const uint32_t beyond[] = {GridLayout::kMaxLines, 20000000u, 0x80000000u, 0xFFFFFFFFu};
    // Between them the calls put the bad index into a column, a row, both at once, and a far
    // corner, because each entry point has to check its own arguments before it enlarges the grid.
    const std::function<void(GridLayout&, GridLayoutTest&, uint32_t)> calls[] = {
        [](GridLayout& l, GridLayoutTest& t, uint32_t i) { l.add(t.part(10, 10), i, 0); },
        [](GridLayout& l, GridLayoutTest& t, uint32_t i) { l.add(t.part(10, 10), 0, i); },
        [](GridLayout& l, GridLayoutTest&, uint32_t i) { l.addEmpty(i, i); },
        [](GridLayout& l, GridLayoutTest& t, uint32_t i) { l.addSpan(t.part(10, 10), i, 0, 0, 0); },
        [](GridLayout& l, GridLayoutTest& t, uint32_t i) { l.addSpan(t.part(10, 10), 0, 0, 1, i); },
        [](GridLayout& l, GridLayoutTest&, uint32_t i) { l.setStartSize(i, 0, 5, 5); },
        [](GridLayout& l, GridLayoutTest&, uint32_t i) { l.setRowElasticity(i, 2.0f); },
        [](GridLayout& l, GridLayoutTest&, uint32_t i) { l.setColElasticity(i, 2.0f); },
        [](GridLayout& l, GridLayoutTest&, uint32_t i) {
            l.startNestedGrid(0, 0, i, 0, 0, 0, 0, 0);
            l.endNestedGrid();
        },
    };
    for (uint32_t index : beyond) {
        for (size_t c = 0; c < std::size(calls); ++c) {
            SCOPED_TRACE(testing::Message() << "index " << index << ", call " << c);
            parts.clear();
            GridLayout layout(owner);
            layout.startSetup(0, 0, 0, 0);
            // One valid part makes the grid 1 by 1 and 20 by 20, a known state that the refused
            // call must leave as it is.
            layout.add(part(20, 20), 0, 0);
            testsupport::LogCapture log;
            calls[c](layout, *this, index);
            EXPECT_EQ(linesContaining(log, "is beyond the grid's 10000 columns and rows"), 1);
            EXPECT_EQ(layout.numCols(), 1);
            EXPECT_EQ(layout.numRows(), 1);
            layout.endSetup();
            // Sizes are computed in endSetup(), so this shows that the refused call left nothing
            // behind that would count towards them.
            EXPECT_EQ(layout.width(), 20);
            EXPECT_EQ(layout.height(), 20);
        }
    }
    parts.clear();
    GridLayout layout(owner);
    layout.startSetup(0, 0, 0, 0);
    testsupport::LogCapture log;
    // The highest valid index in both directions. The counts are that index + 1, which is
    // kMaxLines itself, and nothing may be logged.
    layout.addEmpty(kLast, kLast);
    layout.endSetup();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(layout.numCols(), int(GridLayout::kMaxLines));
    EXPECT_EQ(layout.numRows(), int(GridLayout::kMaxLines));
}

}  // namespace
