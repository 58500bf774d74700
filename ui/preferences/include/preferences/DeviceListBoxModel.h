// The rows of the devices page's table: one per render device in index order with the three switches the
// page edits (render with it, let it honour the render priority, let it tonemap). Clicks change only these
// rows; the page hands them to the device manager on Ok. Unsupported devices cannot be switched.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class CudaDeviceManagerComponent;
class CudaRenderDeviceManager;

struct DeviceListRow {
    bool active = false;
    bool supported = false;
    bool usesPriority = false;
    bool useForTonemap = false;
    juce::String name;
};

class DeviceListBoxModel : public juce::TableListBoxModel {
public:
    // The table's columns.
    enum Column { kDeviceColumn = 1, kActiveColumn = 2, kPriorityColumn = 3, kTonemapColumn = 4 };

    // One row per device of the manager (none without a manager). Neither the table nor the page is owned.
    DeviceListBoxModel(juce::TableListBox& table, CudaDeviceManagerComponent& page, CudaRenderDeviceManager* manager);
    ~DeviceListBoxModel() override;

    const std::vector<DeviceListRow>& rows() const { return rows_; }
    // The word a switch column shows beside its tick box, and the width that holds box and word in the
    // look-and-feel font, at least the given width.
    static juce::String switchWord(int column);
    static int switchColumnWidth(int column, int atLeast);

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool rowIsSelected) override;
    void cellClicked(int row, int column, const juce::MouseEvent& event) override;
    void selectedRowsChanged(int lastRowSelected) override;

private:
    // Whether the mouse button is down over a switch column of the table.
    bool pressIsOnSwitchColumn() const;

    juce::TableListBox& table_;
    CudaDeviceManagerComponent& page_;
    std::vector<DeviceListRow> rows_;
    int selectedRow_ = -1;
    bool restoringSelection_ = false;
};

}  // namespace Veltra
