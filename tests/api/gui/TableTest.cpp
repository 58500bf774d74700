// The table facade: columns from the names, the row count and cell texts asked from the plug-in, single
// selection with its callback, and the cell colours as painted.
#include <string>
#include <vector>

#include "ApiGuiFixture.h"
#include "veltra/ApiTable.h"

namespace Veltra::apiguitest {
namespace {

// Plays the plug-in's side of a table and checks what the facade asks of it, tells it and paints.
// The static callbacks receive a TableData through their data pointer, answer from it and record
// the calls in it. The fixture owns that object and passes its address to create, so a test
// changes the row count or reads the recorded selections directly. The table keeps its own row
// count, which is why a changed count needs updateContent before the new rows can be selected.
struct TableData {
    int32_t rows = 3;
    std::vector<int32_t> selections;
    std::vector<int32_t> columnsAsked;
    // Owns the text whose pointer cellText returns; the next call overwrites it.
    std::string cell;

    static int32_t rowCount(void* data) { return static_cast<TableData*>(data)->rows; }
    static const char* cellText(int32_t row, int32_t column, void* data) {
        auto* self = static_cast<TableData*>(data);
        self->columnsAsked.push_back(column);
        // Row 1, column 2 gives "r1c2".
        self->cell = "r" + std::to_string(row) + "c" + std::to_string(column);
        return self->cell.c_str();
    }
    static void selected(int32_t row, void* data) { static_cast<TableData*>(data)->selections.push_back(row); }
};

const char* const kNames[] = {"One", "Two", "Three"};

class Table : public ApiGuiTest {
protected:
    // The table keeps pointing at the fixture's data, so a test has to destroy it before it ends.
    ApiTable* make(bool showHeader) {
        return ApiTable::create(kNames, 3, showHeader, TableData::rowCount, TableData::cellText, TableData::selected,
                                &data);
    }
    TableData data;
};

TEST_F(Table, ColumnsFromTheNames) {
    ApiTable* table = make(false);
    auto& box = dynamic_cast<juce::TableListBox&>(componentOf(table));
    juce::TableHeaderComponent& header = box.getHeader();
    ASSERT_EQ(header.getNumColumns(true), 3);
    for (int i = 0; i < 3; ++i) {
        // Toolkit column ids start at 1, since 0 is not a valid id, while the plug-in counts
        // columns from 0. Id 3 is therefore the plug-in's column 2.
        EXPECT_EQ(header.getColumnIdOfIndex(i, true), i + 1);
        EXPECT_EQ(header.getColumnName(i + 1), kNames[i]);
    }
    EXPECT_EQ(box.getHeaderHeight(), 0);
    EXPECT_TRUE(header.isStretchToFitActive());
    table->destroy();

    // Without names the count of 3 is ignored and no columns appear; null callbacks are accepted
    // as well.
    ApiTable* none = ApiTable::create(nullptr, 3, true, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(dynamic_cast<juce::TableListBox&>(componentOf(none)).getHeader().getNumColumns(true), 0);
    none->destroy();
    nullHandle<ApiTable>()->destroy();
}

TEST_F(Table, NegativeRowCountsCountAsNone) {
    // Set before the table is made, so the negative count is the first one it sees.
    data.rows = -4;
    ApiTable* table = make(true);
    table->selectRow(0, false, true);
    EXPECT_FALSE(table->isRowSelected(0)) << "no rows to select";
    EXPECT_TRUE(data.selections.empty());
    data.rows = 5;
    table->selectRow(4, false, true);
    EXPECT_FALSE(table->isRowSelected(4)) << "the count is re-read only by updateContent";
    table->updateContent();
    table->selectRow(4, false, true);
    EXPECT_TRUE(table->isRowSelected(4));
    // Exactly one entry: the two refused selections above told the plug-in nothing.
    EXPECT_EQ(data.selections, std::vector<int32_t>{4});
    table->destroy();
}

TEST_F(Table, SingleSelectionTellsThePlugIn) {
    ApiTable* table = make(true);
    table->selectRow(1, false, true);
    EXPECT_EQ(data.selections, std::vector<int32_t>{1});
    table->selectRow(1, false, true);
    EXPECT_EQ(data.selections.size(), 1u) << "already selected";
    table->selectRow(5, false, true);
    // Rows run from 0 to 2. Asking for row 5 clears the selection, which the plug-in hears as -1.
    EXPECT_EQ(data.selections, (std::vector<int32_t>{1, -1})) << "out of range deselects";
    EXPECT_EQ(table->numSelectedRows(), 0);
    table->deselectAllRows();
    EXPECT_EQ(data.selections.size(), 2u) << "nothing selected, nothing told";

    data.rows = 5;
    table->updateContent();
    // With single selection a range shrinks to its last row, here 2.
    table->selectRangeOfRows(0, 2);
    EXPECT_EQ(table->numSelectedRows(), 1);
    EXPECT_EQ(table->selectedRow(0), 2);
    // One row is selected, so index 0 is the only one that yields a row; indexes on either side
    // give -1.
    EXPECT_EQ(table->selectedRow(1), -1);
    EXPECT_EQ(table->selectedRow(-1), -1);
    EXPECT_TRUE(table->isRowSelected(2));
    EXPECT_EQ(table->lastRowSelected(), 2);
    table->flipRowSelection(2);
    EXPECT_FALSE(table->isRowSelected(2));
    EXPECT_EQ(data.selections.back(), -1);
    table->flipRowSelection(3);
    EXPECT_TRUE(table->isRowSelected(3));
    table->deselectRow(3);
    EXPECT_EQ(table->numSelectedRows(), 0);
    table->destroy();
}

// The brightest pixel of a rectangle of the component, by the sum of its channels.
juce::Colour brightestIn(const juce::Image& image, juce::Rectangle<int> area) {
    // Antialiased glyph edges blend with the background, so the brightest pixel is the one nearest
    // to the full text colour.
    juce::Colour best = juce::Colours::black;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) {
            const juce::Colour c = image.getPixelAt(x, y);
            if (c.getRed() + c.getGreen() + c.getBlue() > best.getRed() + best.getGreen() + best.getBlue()) best = c;
        }
    return best;
}

TEST_F(Table, CellsAreAskedByTheirCreatedColumnAndPaintedDimmedUnlessSelected) {
    ApiTable* table = make(true);
    auto& box = dynamic_cast<juce::TableListBox&>(componentOf(table));
    show(box, 300, 120);
    table->selectRow(1, false, true);
    // Lets pending updates run before the snapshot is taken.
    runLoopFor(100);
    const juce::Image image = box.createComponentSnapshot(box.getLocalBounds(), true, 1.0f);
    screenshot();
    const int header = box.getHeaderHeight();
    const int rowHeight = box.getRowHeight();
    const juce::Rectangle<int> unselected(0, header, 300, rowHeight);
    // Row 1 starts one row height below row 0. Both rectangles are shrunk by 2 when sampled, which
    // keeps the row edges out.
    const juce::Rectangle<int> selected(0, header + rowHeight, 300, rowHeight);
    EXPECT_EQ(brightestIn(image, unselected.reduced(2)), juce::Colour(163, 163, 163));
    EXPECT_EQ(brightestIn(image, selected.reduced(2)), juce::Colour(229, 229, 229));

    // The user drags the third column to the front.
    juce::TableHeaderComponent& columns = box.getHeader();
    // Read before the drag, while the third column is still at index 2.
    const juce::Rectangle<int> third = columns.getColumnPosition(2);
    juce::Component& headerComponent = columns;
    move(headerComponent, third.getCentreX(), 10);
    press(headerComponent, third.getCentreX(), 10);
    // Moves left in steps of 15. From a centre of 250 the last step is at 10, and the call after
    // the loop brings the pointer to 2.
    for (float x = third.getCentreX(); x > 2; x -= 15) drag(headerComponent, x, 10);
    drag(headerComponent, 2, 10);
    release(headerComponent, 2, 10);
    runLoopFor(100);
    ASSERT_EQ(columns.getColumnIdOfIndex(0, true), 3) << "the column moved";
    // Drops the requests made before the move, so the repaint forced by the next snapshot is all
    // that is examined.
    data.columnsAsked.clear();
    box.createComponentSnapshot(box.getLocalBounds(), true, 1.0f);
    ASSERT_FALSE(data.columnsAsked.empty());
    // The moved column is now shown first but must still be asked for as 2, its index at creation.
    // Passing on the toolkit id would ask for 3 and fail the range check below.
    EXPECT_NE(std::find(data.columnsAsked.begin(), data.columnsAsked.end(), 2), data.columnsAsked.end());
    for (int32_t column : data.columnsAsked) EXPECT_TRUE(column >= 0 && column <= 2) << column;
    screenshot("moved");
    table->destroy();
}

}  // namespace
}  // namespace Veltra::apiguitest
