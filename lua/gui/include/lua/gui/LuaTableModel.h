// The rows of a scriptable table: the flat "items" cut into rows of as many cells as there are columns (the
// last row padded with empty cells), painted by the table list box, sorted by a header click and reported to
// the owning table's record and script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/host/LuaValue.h"

namespace Veltra {

class LuaTable;

class LuaTableModel : public juce::TableListBoxModel {
public:
    using Row = std::vector<std::string>;

    // Fewer than one column logs "We should have at least 1 column." and holds no rows.
    LuaTableModel(LuaTable& owner, int32_t columns, const LuaValueArray& items);
    ~LuaTableModel() override;

    int32_t columns() const { return columns_; }
    const std::vector<Row>& rows() const { return rows_; }

    // Whether row a sorts before row b on the column, forwards or in exactly the reverse order. Numbers
    // (whole texts that convert to a double) come first in numeric order with NaN after the others, then
    // non-empty texts byte by byte, then empty cells; equal cells and NaNs compare equal.
    static bool compareRows(int32_t column, bool forwards, const Row& a, const Row& b);

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    // Sorts the rows stably, writes them back into "items" and fires TABLE_ROW_ORDER_CHANGE.
    void sortOrderChanged(int columnId, bool forwards) override;
    // "selectedRow" becomes the row counted from 1 (-1 for none); fires TABLE_ROW_SELECTION_CHANGE.
    void selectedRowsChanged(int lastRowSelected) override;

private:
    LuaTable& owner_;
    int32_t columns_;
    std::vector<Row> rows_;
};

}  // namespace Veltra
