// The "Devices" page of the preferences dialog: the driver version, the table of render devices with their
// three switches (refused with a message when the driver is too old), the facts of the selected device and its
// memory breakdown. The switches change only the page's rows; applySettings hands them to the process's device
// manager, which applies them at once, and stores them on the local preferences node. Message thread only; the
// device manager takes its own lock.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class CudaRenderDeviceManager;
class DevMemUsageDisplay;
class DeviceListBoxModel;
class GridLayout;
class Node;
class TitleComponent;

class CudaDeviceManagerComponent : public juce::Component {
public:
    // The facts of "Device info", in the order of their labels.
    enum Fact { kMemorySize, kCudaCores, kMultiProcessors, kClockRate, kRuntimeLimit, kIntegrated, kPciBusId,
                kPciDeviceId, kFactCount };

    // The node is not owned; a missing one is replaced by the null node. The devices are those of the
    // process's device manager (none without one).
    explicit CudaDeviceManagerComponent(Node* settings);
    ~CudaDeviceManagerComponent() override;

    void applySettings();
    // Shows the facts and memory of the selected row's device.
    void showDeviceInfo();

    juce::TableListBox& table() { return *table_; }
    DeviceListBoxModel& model() { return *model_; }
    const juce::Label& driverVersion() const { return *driverVersion_; }
    const juce::Label& driverMessage() const { return *driverMessage_; }
    const juce::Label& factValue(Fact fact) const { return *facts_[fact].value; }
    DevMemUsageDisplay& memoryDisplay() { return *memUsage_; }

    void resized() override;

private:
    struct FactRow {
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<juce::Label> value;
    };

    Node* settings_;
    CudaRenderDeviceManager* manager_;
    // The width the table keeps for its switch columns and its margin; the device column takes the rest.
    int fixedColumnsWidth_ = 290;
    std::unique_ptr<DeviceListBoxModel> model_;
    std::unique_ptr<GridLayout> layout_;
    std::unique_ptr<TitleComponent> driverTitle_;
    std::unique_ptr<juce::Label> driverVersionLabel_;
    std::unique_ptr<juce::Label> driverVersion_;
    std::unique_ptr<TitleComponent> devicesTitle_;
    std::unique_ptr<juce::TableListBox> table_;
    std::unique_ptr<juce::Label> driverMessage_;
    std::unique_ptr<TitleComponent> infoTitle_;
    FactRow facts_[kFactCount];
    std::unique_ptr<TitleComponent> memoryTitle_;
    std::unique_ptr<DevMemUsageDisplay> memUsage_;
};

}  // namespace Veltra
