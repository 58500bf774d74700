// The rows of a scriptable table: how the items fill the rows, the painting of rows and cells, the sort by a
// column (each cell of the column classified once, then a stable sort of the row order) and the selection.
#include "lua/gui/LuaTableModel.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "LuaWidgetText.h"
#include "foundation/Log.h"
#include "lua/gui/LuaTable.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Where a cell sorts: numbers, then NaN, then non-empty texts, then empty cells.
enum CellRank : int { kNumberCell = 0, kNanCell = 1, kTextCell = 2, kEmptyCell = 3 };

struct CellKey {
    CellRank rank;
    double number;
    const std::string* text;
};

CellKey cellKey(const std::string& text) {
    if (text.empty()) return {kEmptyCell, 0.0, &text};
    double number = 0.0;
    // The whole text must convert: blanks, other characters or a dangling sign or exponent make it a text.
    if (boost::conversion::try_lexical_convert(text, number))
        return {std::isnan(number) ? kNanCell : kNumberCell, number, &text};
    return {kTextCell, 0.0, &text};
}

bool sortsBefore(const CellKey& a, const CellKey& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.rank == kNumberCell) return a.number < b.number;
    if (a.rank == kTextCell) return *a.text < *b.text;
    return false;
}

const std::string& cellOf(const LuaTableModel::Row& row, int32_t column) {
    static const std::string empty;
    return column >= 0 && size_t(column) < row.size() ? row[size_t(column)] : empty;
}

}  // namespace

LuaTableModel::LuaTableModel(LuaTable& owner, int32_t columns, const LuaValueArray& items)
    : owner_(owner), columns_(columns) {
    if (columns < 1) {
        logError("We should have at least 1 column.");
        return;
    }
    const size_t c = size_t(columns);
    rows_.assign((items.size() + c - 1) / c, Row(c));
    for (size_t k = 0; k < items.size(); ++k) rows_[k / c][k % c] = items.at(k).toString();
}

LuaTableModel::~LuaTableModel() = default;

bool LuaTableModel::compareRows(int32_t column, bool forwards, const Row& a, const Row& b) {
    const CellKey keyA = cellKey(cellOf(a, column)), keyB = cellKey(cellOf(b, column));
    return forwards ? sortsBefore(keyA, keyB) : sortsBefore(keyB, keyA);
}

int LuaTableModel::getNumRows() { return static_cast<int>(rows_.size()); }

void LuaTableModel::paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) {
    (void)row;
    if (selected) getAppLookAndFeel().drawListRowBackground(g, width, height, true, nullptr);
}

void LuaTableModel::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) {
    if (row < 0 || size_t(row) >= rows_.size()) return;
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    g.setColour(selected ? lookAndFeel.getBrightTextColour() : lookAndFeel.getTextColour());
    g.setFont(lookAndFeel.getFont().withHeight(13.0f));
    g.drawText(toolkitText(cellOf(rows_[size_t(row)], columnId - 1)), 3, 0, width, height,
               juce::Justification::centredLeft, true);
}

void LuaTableModel::sortOrderChanged(int columnId, bool forwards) {
    if (columnId == 0 || rows_.empty()) return;
    const int32_t column = columnId - 1;
    std::vector<CellKey> keys;
    keys.reserve(rows_.size());
    for (const Row& row : rows_) keys.push_back(cellKey(cellOf(row, column)));
    std::vector<size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&keys, forwards](size_t a, size_t b) {
        return forwards ? sortsBefore(keys[a], keys[b]) : sortsBefore(keys[b], keys[a]);
    });

    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (size_t index : order) sorted.push_back(std::move(rows_[index]));
    rows_ = std::move(sorted);

    std::vector<std::string> items;
    items.reserve(rows_.size() * size_t(columns_));
    for (const Row& row : rows_) items.insert(items.end(), row.begin(), row.end());
    owner_.properties().property("items").setArrayValue(LuaValueArray(items));
    owner_.updateContent();
    owner_.repaint();
    // The script may rebuild the table, and this model with it: nothing here runs after the callback.
    owner_.fireEvent(LuaEventType::TABLE_ROW_ORDER_CHANGE);
}

void LuaTableModel::selectedRowsChanged(int lastRowSelected) {
    owner_.properties().property("selectedRow").setValue(LuaValue(lastRowSelected >= 0 ? lastRowSelected + 1 : -1));
    owner_.fireEvent(LuaEventType::TABLE_ROW_SELECTION_CHANGE);
}

}  // namespace Veltra
