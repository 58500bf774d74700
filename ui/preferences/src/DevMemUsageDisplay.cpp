// The device memory display: its grid, and the total, values and bar entries of the device shown.
#include "preferences/DevMemUsageDisplay.h"

#include "preferences/BarMeter.h"
#include "preferences/LegendLabel.h"
#include "render/device/DeviceMemoryUsage.h"
#include "render/device/RenderDevice.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"

namespace Veltra {

namespace {

struct CategoryLook {
    const char* text;
    uint32_t colour;
    uint32_t column, row;  // of the legend in the nested grid
};

// In the order of DevMemUsageDisplay::Category.
constexpr CategoryLook kCategories[] = {
    {"Engine runtime data:", 0xff505090, 0, 0}, {"Film buffer:", 0xff50905f, 0, 1},
    {"Geometry:", 0xff908150, 0, 2},            {"Nodesystem data:", 0xff7e5090, 2, 0},
    {"Image textures:", 0xff905050, 2, 1},      {"Unavailable:", 0xff808080, 2, 2},
};

// total - available - used; 0 when the device reports more free and used memory than it has, which would
// otherwise wrap around and fill the whole bar.
uint64_t unavailableMemory(const DeviceMemoryUsage& usage) {
    const uint64_t accounted = usage.available + usage.used;
    return accounted >= usage.total ? 0 : usage.total - accounted;
}

}  // namespace

DevMemUsageDisplay::DevMemUsageDisplay() : layout_(std::make_unique<GridLayout>(*this)) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    GridLayout& grid = *layout_;
    grid.startSetup(0, 0, -1, -1);
    grid.startNestedGrid(0, 0, 0, 0, 0, 0, -1, -1);
    totalLabel_ = lf.createLabel(this, "Total usable device memory:");
    grid.add(*totalLabel_, 0, 0);
    total_ = lf.createLabel(this, "NA");
    grid.add(*total_, 1, 0);
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();
    bar_ = std::make_unique<BarMeter>();
    bar_->setSize(100, 60);
    addAndMakeVisible(*bar_);
    grid.add(*bar_, 0, 1);
    grid.startNestedGrid(0, 2, 0, 2, 0, 0, -1, -1);
    for (int c = 0; c < kCategoryCount; ++c) {
        const CategoryLook& look = kCategories[c];
        Legend& legend = legends_[static_cast<size_t>(c)];
        legend.label = std::make_unique<LegendLabel>(look.text, juce::Colour(look.colour));
        addAndMakeVisible(*legend.label);
        grid.add(*legend.label, look.column, look.row);
        legend.value = lf.createLabel(this, "NA");
        grid.add(*legend.value, look.column + 1, look.row);
    }
    grid.setColElasticity(0, 0.0f);
    grid.setColElasticity(2, 0.0f);
    grid.setElasticityForAllRows(0.0f);
    grid.endNestedGrid();
    grid.endSetup();
    setSize(layout_->width(), layout_->height());
}

DevMemUsageDisplay::~DevMemUsageDisplay() = default;

void DevMemUsageDisplay::showDevice(RenderDevice* device) {
    device_ = device;
    std::array<uint64_t, kCategoryCount> amounts{};
    uint64_t total = 1;
    if (device != nullptr) {
        const DeviceMemoryUsage usage = device->memoryUsage();
        total = usage.total;
        amounts = {device->runtimeDataMemory(), device->filmBufferMemory(), device->geometryMemory(),
                   device->nodeSystemDataMemory(), device->imageTextureMemory(),
                   unavailableMemory(usage)};
    }
    total_->setText(juce::String(total >> 20) + " MB", juce::dontSendNotification);
    std::vector<BarMeterEntry> entries;
    for (int c = 0; c < kCategoryCount; ++c) {
        const uint64_t amount = amounts[static_cast<size_t>(c)];
        legends_[static_cast<size_t>(c)].value->setText(
            juce::File::descriptionOfSizeInBytes(static_cast<int64_t>(amount)), juce::dontSendNotification);
        const double fraction = total == 0 ? 0.0 : static_cast<double>(amount) / static_cast<double>(total);
        entries.push_back({static_cast<float>(fraction), juce::Colour(kCategories[c].colour), c == kUnavailable});
    }
    bar_->setEntries(std::move(entries));
    repaint();
}

void DevMemUsageDisplay::resized() { layout_->update(); }

}  // namespace Veltra
