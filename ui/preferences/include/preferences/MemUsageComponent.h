// The picture of the system's RAM on the out-of-core page: the machine's total and used memory, a bar of what
// this application holds, what its out-of-core textures hold, what the rest of the system uses and how much
// of the out-of-core limit is still free (striped), with a legend. The figures are read afresh at every paint.
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/SystemInfo.h"

namespace Veltra {

// The amounts and bar widths of one picture, from one set of readings.
struct MemUsageLayout {
    uint64_t application = 0;     // A: resident size without the out-of-core textures
    uint64_t outOfCore = 0;       // O
    uint64_t otherSystem = 0;     // S: the OS and other applications
    uint64_t freeLimit = 0;       // F: the part of the limit still free
    int applicationWidth = 0;
    int outOfCoreWidth = 0;
    int otherSystemWidth = 0;
    int freeLimitWidth = 0;
};

// The picture's amounts for the readings, the limit in bytes (0 while out-of-core is off) and the bar width.
// Out-of-core memory is read once per picture, so the amounts agree; no physical memory gives no widths.
MemUsageLayout layoutMemUsage(const MemoryInfo& memory, uint64_t outOfCoreUsed, uint64_t limitBytes, int barWidth);

class MemUsageComponent : public juce::Component {
public:
    MemUsageComponent();
    ~MemUsageComponent() override;

    // Whether out-of-core textures are enabled and their RAM limit in whole GiB; repaints.
    void setOutOfCoreState(bool enabled, uint64_t limitGiB);
    bool outOfCoreEnabled() const { return enabled_; }
    uint64_t limitGiB() const { return limit_; }

    void paint(juce::Graphics& g) override;

private:
    void drawLegendEntry(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                         const juce::FillType& fill, uint64_t amount);

    bool enabled_ = false;
    uint64_t limit_ = 0;
};

}  // namespace Veltra
