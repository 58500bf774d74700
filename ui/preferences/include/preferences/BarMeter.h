// A horizontal bar of coloured shares inside a grey outline: left-anchored entries fill from the left edge one
// after the other, right-anchored ones from the right edge inwards. Used by the devices page's memory display.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

struct BarMeterEntry {
    float fraction = 0.0f;  // share of the whole bar, clamped to 0..1 when drawn
    juce::Colour colour;
    bool fromRight = false;
};

class BarMeter : public juce::Component {
public:
    // Replaces the entries and repaints.
    void setEntries(std::vector<BarMeterEntry> entries);
    const std::vector<BarMeterEntry>& entries() const { return entries_; }

    void paint(juce::Graphics& g) override;

private:
    std::vector<BarMeterEntry> entries_;
};

}  // namespace Veltra
