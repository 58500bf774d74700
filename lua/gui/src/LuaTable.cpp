// The scriptable table: its record, and the update that rebuilds the columns, the rows and the selection.
#include "lua/gui/LuaTable.h"

#include "LuaWidgetText.h"

namespace Veltra {

// Rebuilds a juce::TableListBox from a script's record on each update(). The old model is detached
// and dropped, columns are made from "header" and "widths", and a new LuaTableModel splits "items"
// into rows. From then on the model answers the toolkit and writes sorted items and the selected
// row back to the record.
LuaTableProperties::LuaTableProperties() : LuaComponentProperties(static_cast<int32_t>(LuaComponentType::TABLE)) {
    addProperty("header", Property(true,
                                   "List of strings that make up the header of the table. The table will have "
                                   "exactly the number of colums as there are items in the header list",
                                   LuaValueArray(size_t(0), LuaValue::STRING)));
    addProperty("showHeader", Property(true, "true to show the table header, false to hide the table header.",
                                       LuaValue(true)));
    addProperty("items", Property(true,
                                  "Items to fill the table cell. The table is filled left-to-right, top-to-bottom. "
                                  "If there aren't enough items in the list to fill a row then the rest of the cells "
                                  "are left empty.",
                                  LuaValueArray(size_t(0), LuaValue::STRING)));
    addProperty("widths",
                Property(true, "List with a width for each column.", LuaValueArray(size_t(0), LuaValue::INTEGER)));
    addProperty("selectedRow", Property(true, "The row currently selected in the table, -1 if no row is selected.",
                                        LuaValue(-1)));
}

LuaTable::LuaTable(LuaEnvironment* environment)
    : LuaComponent(environment, new LuaTableProperties()), juce::TableListBox(toolkitText(name()), nullptr) {
    // Remembered before an update can set the height to 0 to hide the header.
    headerHeight_ = getHeaderHeight();
}

// The model_ member is destroyed before the TableListBox base, which must not be left pointing at
// it.
LuaTable::~LuaTable() { setModel(nullptr); }

bool LuaTable::update() {
    // Detaching the model clears the selection without a report; "selectedRow" keeps its value.
    setModel(nullptr);
    model_.reset();
    const LuaProperties& record = properties();
    const LuaValueArray& header = record.property("header").arrayValue();
    // By now the model is gone, so a table refused for its empty header shows no rows.
    if (header.empty()) return false;

    juce::TableHeaderComponent& columns = getHeader();
    columns.removeAllColumns();
    const LuaValueArray& widths = record.property("widths").arrayValue();
    for (size_t i = 0; i < header.size(); ++i) {
        // Columns beyond the end of "widths" get the default: with three headers and widths { 80,
        // 120 }, the third column uses kDefaultColumnWidth.
        const int width = i < widths.size() ? widths.at(i).toInt() : kDefaultColumnWidth;
        // Column ids start at 1 because the toolkit does not allow 0; LuaTableModel subtracts the
        // 1 again to find the cell.
        columns.addColumn(toolkitText(header.at(i)), static_cast<int>(i) + 1, width, kMinimumColumnWidth);
    }
    // The height the header had when the table was made brings a hidden header back.
    setHeaderHeight(record.property("showHeader").value().toBool() ? headerHeight_ : 0);

    // The header's length sets the cells per row: 7 items under 3 headers make 3 rows, the last
    // with two empty cells.
    model_ = std::make_unique<LuaTableModel>(*this, static_cast<int32_t>(header.size()),
                                             record.property("items").arrayValue());
    setModel(model_.get());
    setWidth(columns.getTotalWidth());

    const int32_t selected = record.property("selectedRow").value().toInt();
    // The record counts rows from 1 and the toolkit from 0, so 3 selects row 2; -1, 0 and numbers
    // past the last row select nothing.
    if (selected >= 1 && selected <= getNumRows()) selectRow(selected - 1);
    return true;
}

}  // namespace Veltra
