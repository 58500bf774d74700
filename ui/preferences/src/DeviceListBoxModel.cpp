// The device table's rows from the device manager, their painting and their clicks.
#include "preferences/DeviceListBoxModel.h"

#include <algorithm>
#include <cmath>

#include "devices/CudaDevice.h"
#include "devices/CudaRenderDeviceManager.h"
#include "preferences/CudaDeviceManagerComponent.h"
#include "render/device/RenderDevice.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

constexpr int kTickSize = 16;
// The word of a switch column starts right of its tick box and keeps a margin to the next column.
constexpr int kWordX = 25, kWordMargin = 5;

// The row's name: its number, the device's name and, for a local CUDA device, its compute model.
juce::String rowName(uint32_t index, const RenderDevice& device) {
    juce::String name = juce::String(index + 1) + ": " + juce::String(device.name());
    if (!device.isRemote()) {
        const auto* cuda = dynamic_cast<const CudaDevice*>(&device);
        const int major = cuda != nullptr ? cuda->computeMajor : 0;
        const int minor = cuda != nullptr ? cuda->computeMinor : 0;
        name << " (compute model " << major << "." << minor << ")";
    }
    return name;
}

}  // namespace

DeviceListBoxModel::DeviceListBoxModel(juce::TableListBox& table, CudaDeviceManagerComponent& page,
                                       CudaRenderDeviceManager* manager)
    : table_(table), page_(page) {
    if (manager == nullptr) return;
    for (uint32_t i = 0; i < manager->deviceCount(); ++i) {
        const RenderDevice* device = manager->device(i);
        DeviceListRow row;
        row.active = manager->deviceActivity(i);
        row.supported = device != nullptr && device->isSupported();
        row.name = device != nullptr ? rowName(i, *device) : juce::String(i + 1) + ": ";
        row.usesPriority = manager->deviceUsesPriority(i);
        row.useForTonemap = manager->isDeviceUsedForTonemapping(i);
        rows_.push_back(row);
    }
}

DeviceListBoxModel::~DeviceListBoxModel() = default;

int DeviceListBoxModel::getNumRows() { return static_cast<int>(rows_.size()); }

void DeviceListBoxModel::paintRowBackground(juce::Graphics& g, int, int width, int height, bool rowIsSelected) {
    if (rowIsSelected) getAppLookAndFeel().drawListRowBackground(g, width, height, true, nullptr);
}

juce::String DeviceListBoxModel::switchWord(int column) {
    return column == kActiveColumn ? "Active" : column == kPriorityColumn ? "Use priority" : "Use for tonemap";
}

int DeviceListBoxModel::switchColumnWidth(int column, int atLeast) {
    const int word = static_cast<int>(std::ceil(getAppLookAndFeel().getFont().getStringWidthFloat(switchWord(column))));
    return std::max(atLeast, kWordX + word + kWordMargin);
}

void DeviceListBoxModel::paintCell(juce::Graphics& g, int row, int column, int width, int height,
                                   bool rowIsSelected) {
    if (row < 0 || row >= getNumRows()) return;
    const DeviceListRow& r = rows_[static_cast<size_t>(row)];
    AppLookAndFeel& lf = getAppLookAndFeel();
    const bool switchColumn = column >= kActiveColumn && column <= kTonemapColumn;
    if (switchColumn && r.supported) {
        const bool ticked = column == kActiveColumn ? r.active : column == kPriorityColumn ? r.usesPriority
                                                                                           : r.useForTonemap;
        juce::ToggleButton proxy;
        table_.getLookAndFeel().drawTickBox(g, proxy, 6.0f, static_cast<float>((height - kTickSize) / 2),
                                            kTickSize, kTickSize, ticked, true, false, false);
    }
    juce::Colour colour = lf.getTextColour();
    if (!r.supported && !rowIsSelected) colour = colour.darker(0.4f);
    g.setColour(colour);
    g.setFont(lf.getFont());
    if (column == kDeviceColumn) {
        g.drawText(r.name, 3, 0, width - 6, height, juce::Justification::centredLeft, true);
    } else if (switchColumn && r.supported) {
        lf.drawCellText(g, switchWord(column), {kWordX, 0, width - kWordX - kWordMargin, height},
                        juce::Justification::centredLeft);
    }
}

void DeviceListBoxModel::cellClicked(int row, int column, const juce::MouseEvent&) {
    if (row < 0 || row >= getNumRows()) return;
    DeviceListRow& r = rows_[static_cast<size_t>(row)];
    if (column == kDeviceColumn) {
        table_.selectRow(row);
        return;
    }
    if (!r.supported) return;
    if (column == kActiveColumn) r.active = !r.active;
    else if (column == kPriorityColumn) r.usesPriority = !r.usesPriority;
    else if (column == kTonemapColumn) r.useForTonemap = !r.useForTonemap;
    else return;
    table_.repaintRow(row);
}

bool DeviceListBoxModel::pressIsOnSwitchColumn() const {
    if (!juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()) return false;
    const juce::Point<int> at = table_.getMouseXYRelative();
    if (!table_.getLocalBounds().contains(at)) return false;
    return table_.getHeader().getColumnIdAtX(at.x) != kDeviceColumn;
}

void DeviceListBoxModel::selectedRowsChanged(int lastRowSelected) {
    if (restoringSelection_) return;
    // The table selects a row as soon as it is pressed; a press on a switch only flips the switch.
    if (pressIsOnSwitchColumn()) {
        restoringSelection_ = true;
        if (selectedRow_ >= 0) table_.selectRow(selectedRow_);
        else table_.deselectAllRows();
        restoringSelection_ = false;
        return;
    }
    selectedRow_ = lastRowSelected;
    if (lastRowSelected >= 0) page_.showDeviceInfo();
}

}  // namespace Veltra
