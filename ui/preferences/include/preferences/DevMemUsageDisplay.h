// The memory breakdown of one render device on the devices page: its usable total, a bar of the five memory
// categories and the unavailable part, and a legend with each amount.
#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class BarMeter;
class GridLayout;
class LegendLabel;
class RenderDevice;

class DevMemUsageDisplay : public juce::Component {
public:
    // The categories in the order of the bar and the value labels.
    enum Category { kRuntime, kFilmBuffer, kGeometry, kNodeSystem, kImageTextures, kUnavailable, kCategoryCount };

    DevMemUsageDisplay();
    ~DevMemUsageDisplay() override;

    // Shows the device's figures (not owned); none shows a total of 1 byte and nothing used.
    void showDevice(RenderDevice* device);

    const juce::Label& totalValue() const { return *total_; }
    const juce::Label& value(Category category) const { return *legends_[category].value; }
    BarMeter& bar() { return *bar_; }

    void resized() override;

private:
    struct Legend {
        std::unique_ptr<LegendLabel> label;
        std::unique_ptr<juce::Label> value;
    };

    RenderDevice* device_ = nullptr;
    std::unique_ptr<GridLayout> layout_;
    std::unique_ptr<juce::Label> totalLabel_;
    std::unique_ptr<juce::Label> total_;
    std::unique_ptr<BarMeter> bar_;
    std::array<Legend, kCategoryCount> legends_;
};

}  // namespace Veltra
