// The table facade: a toolkit table list box that is its own model, asking the plug-in for the row count and
// the cell texts and telling it of selection changes. Cells are never cached.
#include <algorithm>

#include "veltra/ApiTable.h"

#include "api/ApiPluginCalls.h"
#include "GuiFacade.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Toolkit column ids start at 1 because 0 is not a valid id, while the plug-in counts columns from
// 0; the constructor adds the one and paintCell takes it off again.
class ApiTableInternal : public juce::TableListBox, public juce::TableListBoxModel {
public:
    ApiTableInternal(const char* const* names, uint64_t count, bool showHeader, ApiTable::RowCountCallback rowCount,
                     ApiTable::CellTextCallback cellText, ApiTable::SelectionCallback selection, void* userData)
        : juce::TableListBox(juce::String(), nullptr),
          rowCount_(rowCount),
          cellText_(cellText),
          selection_(selection),
          userData_(userData) {
        // The toolkit base gets a null model first, since the model base is not constructed at
        // that point. Setting the model may ask for the row count at once, which works here
        // because the callbacks are already stored.
        setModel(this);
        // Without a name array the table has no columns, whatever count says; otherwise the array
        // must hold count entries.
        const int columns = names != nullptr ? static_cast<int>(static_cast<int32_t>(count)) : 0;
        // All columns start equally wide, so stretching shares the table's width evenly among
        // them. The minimum is 30 pixels and -1 means no maximum.
        for (int i = 0; i < columns; ++i)
            getHeader().addColumn(apigui::fromUtf8(names[i]), i + 1, 10, 30, -1,
                                  juce::TableHeaderComponent::defaultFlags);
        getHeader().setStretchToFitActive(true);
        // Only the height goes to zero. The header still exists and still lays out the columns.
        if (!showHeader) setHeaderHeight(0);
    }

    int getNumRows() override {
        // Zero stands if the callback does not run, and a negative answer such as -1 is raised to
        // 0 below.
        int rows = 0;
        callPluginCode(rowCount_, [&] { rows = rowCount_(userData_); });
        return std::max(0, rows);
    }

    void paintRowBackground(juce::Graphics& g, int, int width, int height, bool selected) override {
        // Unselected rows draw nothing, so the table's own background shows through.
        if (selected) getAppLookAndFeel().drawListRowBackground(g, width, height, true, nullptr);
    }

    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override {
        const char* text = nullptr;
        // The toolkit's id 1 is the plug-in's column 0. This runs for each cell painted, so the
        // callback should be quick.
        callPluginCode(cellText_, [&] { text = cellText_(row, columnId - 1, userData_); });
        const juce::String cell = apigui::fromUtf8(text);
        AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
        juce::Colour colour = lookAndFeel.getTextColour();
        if (!selected) {
            // Each colour channel is divided by 1.4 and truncated, so 255 becomes 182 and 140
            // becomes 100. Alpha is kept, which leaves selected rows in the full text colour.
            const auto dim = [](juce::uint8 channel) { return static_cast<juce::uint8>(channel / 1.4); };
            colour = juce::Colour(dim(colour.getRed()), dim(colour.getGreen()), dim(colour.getBlue()),
                                  colour.getAlpha());
        }
        g.setColour(colour);
        g.setFont(lookAndFeel.getFont());
        // There is a margin of 3 pixels on each side: in a cell 100 wide the text gets 94, from x
        // 3 to 97. Text that does not fit ends in an ellipsis.
        g.drawText(cell, 3, 0, width - 6, height, juce::Justification::centredLeft, true);
    }

    // The row may be -1 when the change leaves nothing selected.
    void selectedRowsChanged(int lastRowSelected) override {
        callPluginCode(selection_, [&] { selection_(lastRowSelected, userData_); });
    }

private:
    ApiTable::RowCountCallback rowCount_;
    ApiTable::CellTextCallback cellText_;
    ApiTable::SelectionCallback selection_;
    void* userData_;
};

namespace {

ApiTableInternal& tableOf(const ApiTable* facade) { return *apigui::implOf<ApiTableInternal>(facade); }

}  // namespace

ApiTable::ApiTable() = default;

ApiTable* ApiTable::create(const char* const* columnNames, uint64_t count, bool showHeader, RowCountCallback rowCount,
                           CellTextCallback cellText, SelectionCallback selection, void* userData) {
    return apigui::facadeOf<ApiTable>(
        new ApiTableInternal(columnNames, count, showHeader, rowCount, cellText, selection, userData));
}

void ApiTable::destroy() {
    ApiTable* self = this;
    if (self == nullptr) return;
    delete &tableOf(self);
}

void ApiTable::updateContent() {
    ApiTableInternal& table = tableOf(this);
    table.updateContent();
    // updateContent picks up a new row count, but texts that changed under the same count need the
    // repaint to be asked for again. The plug-in must call this whenever its data changes.
    table.repaint();
}

void ApiTable::selectRow(int32_t row, bool dontScroll, bool deselectOthersFirst) {
    tableOf(this).selectRow(row, dontScroll, deselectOthersFirst);
}

void ApiTable::selectRangeOfRows(int32_t firstRow, int32_t lastRow) { tableOf(this).selectRangeOfRows(firstRow, lastRow); }

void ApiTable::deselectRow(int32_t row) { tableOf(this).deselectRow(row); }

void ApiTable::deselectAllRows() { tableOf(this).deselectAllRows(); }

void ApiTable::flipRowSelection(int32_t row) { tableOf(this).flipRowSelection(row); }

bool ApiTable::isRowSelected(int32_t row) const { return tableOf(this).isRowSelected(row); }

int32_t ApiTable::numSelectedRows() const { return tableOf(this).getNumSelectedRows(); }

// The index counts through the selected rows in ascending order: with rows 2, 5 and 9 selected,
// index 1 gives 5. An index beyond the selection gives -1.
int32_t ApiTable::selectedRow(int32_t index) const { return tableOf(this).getSelectedRow(index); }

int32_t ApiTable::lastRowSelected() const { return tableOf(this).getLastRowSelected(); }

}  // namespace Veltra
