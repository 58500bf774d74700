// A table of text cells whose content the plug-in keeps: the table asks for the row count and for the text
// of every cell it paints, and reports changes of its one selected row. Message thread only.
#ifndef VELTRA_API_TABLE_H
#define VELTRA_API_TABLE_H

#include <cstdint>

#include "veltra/ApiGuiComponent.h"

namespace Veltra {

class VELTRA_API ApiTable : public ApiGuiComponent {
public:
    // Asked whenever the table re-reads its content; a negative count counts as 0.
    typedef int32_t (*RowCountCallback)(void* userData);
    // The column is the column's position among the names given to create, wherever the user moved it. The
    // text (UTF-8) need only live until the callback returns; null is the empty text.
    typedef const char* (*CellTextCallback)(int32_t row, int32_t column, void* userData);
    // The row selected last, -1 when none is selected.
    typedef void (*SelectionCallback)(int32_t lastSelectedRow, void* userData);

    ApiTable();
    // Column names UTF-8.
    static ApiTable* create(const char* const* columnNames, uint64_t count, bool showHeader,
                            RowCountCallback rowCount, CellTextCallback cellText, SelectionCallback selection,
                            void* userData);
    void destroy();

    // Re-reads the row count and repaints.
    void updateContent();
    void selectRow(int32_t row, bool dontScroll, bool deselectOthersFirst);
    // One row at most is selected: the last row.
    void selectRangeOfRows(int32_t firstRow, int32_t lastRow);
    void deselectRow(int32_t row);
    void deselectAllRows();
    void flipRowSelection(int32_t row);
    bool isRowSelected(int32_t row) const;
    int32_t numSelectedRows() const;
    // -1 when there is no such selected row.
    int32_t selectedRow(int32_t index) const;
    int32_t lastRowSelected() const;
};

}  // namespace Veltra

#endif  // VELTRA_API_TABLE_H
