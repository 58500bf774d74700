// The scriptable table: rows cut from the flat items, column widths, sorting by header clicks (numbers, NaN,
// texts, empty cells) written back into "items", the selection both ways, the hidden header, and a large sort.
#include <random>

#include "LuaWidgetFixture.h"
#include "lua/gui/LuaTable.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luaguitest {
namespace {

using Texts = std::vector<std::string>;

// Exercises a table whose cells live in two places: the flat "items" list of its record and the
// rows of its model. Updates cut the list into rows as wide as the header, and a header click
// sorts the rows and writes them back to the list. The helpers read either side, so a test can
// check that both agree. Script rows and header column ids count from 1, while model columns and
// juce rows count from 0.
class LuaTableTest : public LuaWidgetTest {
protected:
    // Header and items are set in one update, since the header's length decides how the items are
    // cut into rows.
    LuaTable* table(const Texts& header, const Texts& items) {
        auto* t = create<LuaTable>(LuaComponentType::TABLE);
        EXPECT_TRUE(apply(*t, [&](LuaProperties& r) {
            set(r, "header", LuaValueArray(header));
            set(r, "items", LuaValueArray(items));
        }));
        return t;
    }
    static Texts items(const LuaTable& t) {
        Texts texts;
        const LuaValueArray& array = t.properties().property("items").arrayValue();
        for (size_t i = 0; i < array.size(); ++i) texts.emplace_back(array.at(i).toString());
        return texts;
    }
    static Texts column(const LuaTable& t, int32_t index) {
        Texts texts;
        for (const LuaTableModel::Row& row : t.model()->rows()) texts.push_back(row[size_t(index)]);
        return texts;
    }
    void clickHeader(LuaTable& t, int columnId) {
        juce::TableHeaderComponent& header = t.getHeader();
        // Turns the 1-based id into a position among the visible columns, then into a rectangle to
        // click in. The loop runs afterwards because the header reports a changed sort order
        // asynchronously.
        const juce::Rectangle<int> cell = header.getColumnPosition(header.getIndexOfColumnId(columnId, true));
        click(header, cell.getCentreX(), header.getHeight() / 2.0f);
        runLoopFor(50);
    }
};

TEST_F(LuaTableTest, ItemsFillRowsLeftToRightAndTheLastRowIsPadded) {
    // Three items under two columns make two rows; the missing fourth cell is filled with an empty
    // text.
    LuaTable* t = table({"a", "b"}, {"1", "2", "3"});
    ASSERT_NE(t->model(), nullptr);
    EXPECT_EQ(t->model()->rows(), (std::vector<LuaTableModel::Row>{{"1", "2"}, {"3", ""}}));
    EXPECT_EQ(t->getNumRows(), 2);
    EXPECT_EQ(t->getName(), "NEW_TABLE");

    EXPECT_FALSE(apply(*t, [&](LuaProperties& r) { set(r, "header", LuaValueArray(Texts{})); }));
    EXPECT_EQ(t->model(), nullptr) << "an empty header leaves no model";
    EXPECT_EQ(t->getNumRows(), 0);
}

TEST_F(LuaTableTest, ColumnsTakeTheGivenWidthsOrForty) {
    auto* t = create<LuaTable>(LuaComponentType::TABLE);
    // One width for three columns: the first takes 100 and the others fall back to 40, so the
    // table is 100 + 40 + 40 = 180 wide.
    const int32_t hundred[] = {100};
    ASSERT_TRUE(apply(*t, [&](LuaProperties& r) {
        set(r, "header", LuaValueArray(Texts{"x", "y", "z"}));
        set(r, "widths", LuaValueArray(hundred, 1));
    }));
    juce::TableHeaderComponent& header = t->getHeader();
    EXPECT_EQ(header.getColumnWidth(1), 100);
    EXPECT_EQ(header.getColumnWidth(2), 40);
    EXPECT_EQ(header.getColumnWidth(3), 40);
    EXPECT_EQ(t->width(), 180);
    EXPECT_EQ(header.getColumnName(3), "z");

    const int32_t ten[] = {10};
    // The total follows the new width: 10 + 40 + 40 = 90.
    ASSERT_TRUE(apply(*t, [&](LuaProperties& r) { set(r, "widths", LuaValueArray(ten, 1)); }));
    EXPECT_EQ(header.getColumnWidth(1), 10) << "the minimum only limits dragging";
    EXPECT_EQ(t->width(), 90);
}

TEST_F(LuaTableTest, CellsCompareAsNumbersOnlyWhenTheWholeTextConverts) {
    struct Case {
        const char* a;
        const char* b;
        bool before;  // a before b, forwards
    };
    // The order is numbers, then NaN, then other texts, then empty cells. "1e5" converts as a
    // whole and is larger than "200", but "1e" does not and sorts as text after "9". Texts compare
    // by unsigned byte: "B" comes before "a", and the byte c3 comes after "z". Equal cells,
    // including two NaNs, are never before each other, which std::sort needs.
    const Case cases[] = {
        {"2", "10", true},      {"10", "2", false},      {"10", "abc", true},    {"abc", "", true},
        {"", "abc", false},     {"", "", false},         {"ab", "abc", true},    {"B", "a", true},
        {"1e", "a", true},      {"9", "1e", true},       {"+", "0", false},      {" 1", "0", false},
        {"0x10", "5", false},   {"1e5", "a", true},      {"1e5", "200", false},  {"-INF", "-1e30", true},
        {"infinity", "1e30", false}, {"1e30", "infinity", true}, {"nan", "abc", true}, {"1e30", "nan", true},
        {"nan", "inf", false},  {"nan", "NaN", false},   {"NaN", "nan", false},  {"\xc3\xa9", "z", false},
    };
    for (const Case& c : cases) {
        const LuaTableModel::Row a{c.a}, b{c.b};
        EXPECT_EQ(LuaTableModel::compareRows(0, true, a, b), c.before) << "'" << c.a << "' < '" << c.b << "'";
        // Backwards with the arguments swapped must give the same answer, so the descending order
        // mirrors the ascending one.
        EXPECT_EQ(LuaTableModel::compareRows(0, false, b, a), c.before) << "reverse '" << c.b << "' '" << c.a << "'";
    }
}

TEST_F(LuaTableTest, HeaderClicksSortForwardsThenExactlyBackwards) {
    // As texts, "10" would sort before "2" and "9"; the expected 2, 9, 10 shows that the cells are
    // compared as numbers.
    LuaTable* t = table({"value", "tag"}, {"10", "a", "9", "b", "abc", "c", "", "d", "2", "e"});
    ASSERT_TRUE(noteEvents(*t));
    show(*t, 200, 150);
    clickHeader(*t, 1);
    EXPECT_EQ(column(*t, 0), (Texts{"2", "9", "10", "abc", ""}));
    EXPECT_EQ(items(*t), (Texts{"2", "e", "9", "b", "10", "a", "abc", "c", "", "d"})) << "rows keep their cells";
    EXPECT_EQ(noted(), "event 11");
    EXPECT_TRUE(screenshot().existsAsFile());

    // A second click on the same column reverses the order completely, so the empty cell moves
    // from the end to the front.
    clickHeader(*t, 1);
    EXPECT_EQ(column(*t, 0), (Texts{"", "abc", "10", "9", "2"}));
    EXPECT_EQ(noted(), "event 11 | event 11");
}

TEST_F(LuaTableTest, ASortWritesBackEveryCellOfTheLastRow) {
    // The padded row {"1", ""} sorts to the front. Its empty cell must now be written into the
    // list, or "3" would slip into the first row when the items are cut again.
    LuaTable* t = table({"a", "b"}, {"3", "x", "1"});
    show(*t, 200, 100);
    clickHeader(*t, 1);
    EXPECT_EQ(items(*t), (Texts{"1", "", "3", "x"}));
}

TEST_F(LuaTableTest, TheSelectionGoesBothWays) {
    LuaTable* t = table({"a"}, {"r1", "r2", "r3"});
    ASSERT_TRUE(noteEvents(*t));
    show(*t, 100, 120);
    // Row index 2 for juce is row 3 in the record.
    const juce::Rectangle<int> third = t->getRowPosition(2, true);
    click(*t, 10, third.getCentreY());
    EXPECT_EQ(valueOf(*t, "selectedRow"), "3");
    EXPECT_EQ(noted(), "event 12");

    clearNotes();
    LuaTable* two = table({"a"}, {"r1", "r2"});
    ASSERT_TRUE(noteEvents(*two));
    // The notes are shared by both tables, so this drops anything noted while the callback was
    // installed.
    clearNotes();
    // Row 3 does not exist among two rows: nothing is selected and no event fires, but the record
    // keeps the number.
    ASSERT_TRUE(apply(*two, [&](LuaProperties& r) { set(r, "selectedRow", LuaValue(3)); }));
    EXPECT_EQ(two->getNumSelectedRows(), 0);
    EXPECT_EQ(valueOf(*two, "selectedRow"), "3") << "an index past the rows is kept";
    EXPECT_EQ(noted(), "");

    ASSERT_TRUE(apply(*two, [&](LuaProperties& r) { set(r, "selectedRow", LuaValue(2)); }));
    EXPECT_EQ(two->getSelectedRow(), 1);
    // Replacing the items rebuilds the rows; row 2 of the record is selected again and reported,
    // which gives the second event 12.
    ASSERT_TRUE(apply(*two, [&](LuaProperties& r) { set(r, "items", LuaValueArray(Texts{"s1", "s2", "s3"})); }));
    EXPECT_EQ(two->getSelectedRow(), 1) << "an update selects the row again";
    EXPECT_EQ(noted(), "event 12 | event 12") << "once per update";
}

TEST_F(LuaTableTest, AHiddenHeaderComesBack) {
    LuaTable* t = table({"a"}, {"1"});
    // The height is remembered, not written as a number, so the test holds for whatever header
    // height the table starts with.
    const int height = t->getHeaderHeight();
    ASSERT_GT(height, 0);
    ASSERT_TRUE(apply(*t, [&](LuaProperties& r) { set(r, "showHeader", LuaValue(false)); }));
    EXPECT_EQ(t->getHeaderHeight(), 0);
    ASSERT_TRUE(apply(*t, [&](LuaProperties& r) { set(r, "showHeader", LuaValue(true)); }));
    EXPECT_EQ(t->getHeaderHeight(), height);
}

TEST_F(LuaTableTest, ALargeSortWithManyEqualAndNanCellsKeepsEveryRow) {
    // A fixed seed gives the same cells on every run, so a failure can be repeated.
    std::mt19937 random(7);
    const char* pool[] = {"1", "2", "nan", "NaN", "x", "", "-inf", "1e3", "y"};
    Texts cells;
    // Nine possible values over 10000 rows give long runs of equal cells, a hard case for a
    // comparison that is not a strict ordering. The second column is a unique id for each row.
    for (int row = 0; row < 10000; ++row) {
        cells.push_back(pool[random() % std::size(pool)]);
        cells.push_back(std::to_string(row));
    }
    LuaTable* t = table({"v", "id"}, cells);
    show(*t, 200, 100);
    for (int pass = 0; pass < 2; ++pass) {
        clickHeader(*t, 1);
        ASSERT_EQ(t->model()->rows().size(), 10000u);
        // Marks each id that is found. With exactly 10000 rows, 10000 marks mean that no row was
        // lost or doubled.
        std::vector<bool> seen(10000);
        for (const LuaTableModel::Row& row : t->model()->rows()) seen[size_t(std::stoi(row[1]))] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 10000) << "pass " << pass;
        const auto& rows = t->model()->rows();
        const bool forwards = pass == 0;
        // No row may belong before its predecessor; equal neighbours pass. The first pass checks
        // the ascending order and the second the descending one.
        for (size_t i = 1; i < rows.size(); ++i)
            ASSERT_FALSE(LuaTableModel::compareRows(0, forwards, rows[i], rows[i - 1])) << "at " << i;
    }
}

}  // namespace
}  // namespace Veltra::luaguitest
