// The devices page: its grid, the driver check, the device facts of the selected row and the hand-over of
// the rows to the device manager.
#include "preferences/CudaDeviceManagerComponent.h"

#include "devices/CudaDevice.h"
#include "devices/CudaRenderDeviceManager.h"
#include "foundation/Log.h"
#include "nodes/Node.h"
#include "nodes/NullObjects.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "preferences/DevMemUsageDisplay.h"
#include "preferences/DeviceListBoxModel.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderDeviceManager.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

namespace {

struct FactPlace {
    const char* caption;
    uint32_t column, row;
};

// In the order of CudaDeviceManagerComponent::Fact.
constexpr FactPlace kFacts[] = {
    {"Memory size:", 0, 0},  {"CUDA cores:", 2, 0},   {"Multi-processors:", 0, 1}, {"Clock rate:", 2, 1},
    {"Runtime limit:", 0, 2}, {"Integrated:", 2, 2},  {"PCI bus id:", 0, 3},       {"PCI device id:", 2, 3},
};

// The table's width beside its columns (the room of its vertical scroll bar).
constexpr int kTableMargin = 20;

}  // namespace

CudaDeviceManagerComponent::CudaDeviceManagerComponent(Node* settings)
    : settings_(settings),
      manager_(dynamic_cast<CudaRenderDeviceManager*>(renderDeviceManager())),
      layout_(std::make_unique<GridLayout>(*this)) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    const uint32_t version = getCudaDriverVersion();
    const uint32_t minimum = getMinimumCudaDriverVersion();
    const bool driverOk = version >= minimum;

    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);
    driverTitle_ = lf.createTitle(this, "CUDA driver");
    grid.add(*driverTitle_, 0, 0);
    grid.startNestedGrid(0, 1, 0, 1, 0, 0, -1, -1);
    driverVersionLabel_ = lf.createLabel(this, "Driver version:");
    grid.add(*driverVersionLabel_, 0, 0);
    driverVersion_ = lf.createLabel(this, juce::String(version / 100.0, 2));
    grid.add(*driverVersion_, 1, 0);
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();
    devicesTitle_ = lf.createTitle(this, "Available CUDA devices");
    grid.add(*devicesTitle_, 0, 2);

    table_ = lf.createTableListBox(this);
    driverMessage_ = lf.createLabel(
        this, juce::String::formatted("CUDA driver must be at least of version %.2f. CUDA initialisation failed.\n"
                                      "Please make sure you have a recent enough NVIDIA driver.",
                                      minimum / 100.0));
    driverMessage_->setColour(juce::Label::textColourId, lf.getErrorColour());
    if (driverOk) {
        grid.add(*table_, 0, 3);
        driverMessage_->setVisible(false);
    } else {
        // The table exists for applySettings but is not shown.
        driverMessage_->setSize(100, 3 * lf.getLabelHeight());
        grid.add(*driverMessage_, 0, 3);
        table_->setVisible(false);
    }

    infoTitle_ = lf.createTitle(this, "Device info");
    grid.add(*infoTitle_, 0, 4);
    grid.startNestedGrid(0, 5, 0, 5, 0, 0, -1, -1);
    for (int f = 0; f < kFactCount; ++f) {
        FactRow& fact = facts_[f];
        fact.label = lf.createLabel(this, kFacts[f].caption);
        grid.add(*fact.label, kFacts[f].column, kFacts[f].row);
        fact.value = lf.createLabel(this, "NA");
        grid.add(*fact.value, kFacts[f].column + 1, kFacts[f].row);
    }
    grid.setColElasticity(0, 0.0f);
    grid.setColElasticity(2, 0.0f);
    grid.setElasticityForAllRows(0.0f);
    grid.endNestedGrid();
    memoryTitle_ = lf.createTitle(this, "Device memory usage");
    grid.add(*memoryTitle_, 0, 6);
    memUsage_ = std::make_unique<DevMemUsageDisplay>();
    addAndMakeVisible(*memUsage_);
    grid.add(*memUsage_, 0, 7);
    grid.setElasticityForAllRows(0.0f);
    if (driverOk) grid.setRowElasticity(3, 1.0f);
    grid.endSetup();

    model_ = std::make_unique<DeviceListBoxModel>(*table_, *this, manager_);
    table_->setModel(model_.get());
    juce::TableHeaderComponent& header = table_->getHeader();
    table_->setHeaderHeight(0);
    using Flags = juce::TableHeaderComponent::ColumnPropertyFlags;
    header.addColumn("Device ", DeviceListBoxModel::kDeviceColumn, 200, 200, -1,
                     Flags::visible | Flags::resizable);
    // The switch columns hold their tick box and word in full, whatever the font.
    const int active = DeviceListBoxModel::switchColumnWidth(DeviceListBoxModel::kActiveColumn, 60);
    const int priority = DeviceListBoxModel::switchColumnWidth(DeviceListBoxModel::kPriorityColumn, 90);
    const int tonemap = DeviceListBoxModel::switchColumnWidth(DeviceListBoxModel::kTonemapColumn, 120);
    header.addColumn("Active", DeviceListBoxModel::kActiveColumn, active, active, active, Flags::visible);
    header.addColumn("Reduce Priority", DeviceListBoxModel::kPriorityColumn, priority, priority, priority,
                     Flags::visible);
    header.addColumn("Use for tonemap", DeviceListBoxModel::kTonemapColumn, tonemap, tonemap, tonemap, Flags::visible);
    fixedColumnsWidth_ = active + priority + tonemap + kTableMargin;

    const std::vector<DeviceListRow>& rows = model_->rows();
    if (!rows.empty()) {
        int first = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].supported) {
                first = static_cast<int>(i);
                break;
            }
        table_->selectRow(first);
    }
    setSize(540, 570);
}

CudaDeviceManagerComponent::~CudaDeviceManagerComponent() { table_->setModel(nullptr); }

void CudaDeviceManagerComponent::applySettings() {
    std::vector<uint32_t> active, priority, tonemap;
    const std::vector<DeviceListRow>& rows = model_->rows();
    for (uint32_t i = 0; i < rows.size(); ++i) {
        if (rows[i].active) active.push_back(i);
        if (rows[i].usesPriority) priority.push_back(i);
        if (rows[i].useForTonemap) tonemap.push_back(i);
    }
    if (manager_ != nullptr) {
        manager_->setActiveDevices(active);
        manager_->setPriorityDevices(priority);
        manager_->setTonemapDevices(tonemap);
    }
    saveRenderDeviceConfig(orNull(settings_));
}

void CudaDeviceManagerComponent::showDeviceInfo() {
    const int row = table_->getSelectedRow();
    RenderDevice* device = manager_ != nullptr && row >= 0 ? manager_->device(static_cast<uint32_t>(row)) : nullptr;
    if (device == nullptr) {
        logError("device is NULL!");
        return;
    }
    for (FactRow& fact : facts_) fact.value->setVisible(true);
    // A device that is no CUDA device (a remote one) has no facts to show.
    const auto* cuda = device->isRemote() ? nullptr : dynamic_cast<const CudaDevice*>(device);
    if (cuda != nullptr) {
        const auto set = [this](Fact fact, const juce::String& text) {
            facts_[fact].value->setText(text, juce::dontSendNotification);
        };
        const auto yesNo = [](bool flag) { return juce::String(flag ? "yes" : "no"); };
        set(kMemorySize, juce::String(cuda->totalMemory >> 20) + " MB");
        set(kMultiProcessors, juce::String(cuda->multiprocessorCount));
        set(kCudaCores, cuda->coreCount == 0 ? juce::String("?") : juce::String(cuda->coreCount));
        set(kClockRate, juce::String(cuda->clockRate / 1000) + " MHz");
        set(kRuntimeLimit, yesNo(cuda->kernelTimeout));
        set(kIntegrated, yesNo(cuda->integrated));
        set(kPciBusId, juce::String(cuda->pciBusId));
        set(kPciDeviceId, juce::String(cuda->pciDeviceId));
    }
    memUsage_->showDevice(device);
}

void CudaDeviceManagerComponent::resized() {
    layout_->update();
    table_->getHeader().setColumnWidth(DeviceListBoxModel::kDeviceColumn, table_->getWidth() - fixedColumnsWidth_);
}

}  // namespace Veltra
