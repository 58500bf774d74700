// The progress bar drawn in the status bar's items: a filled share in percentage mode, stripes moving right
// every 100 ms in busy mode.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class ProgressBarComponent : public juce::Component, public juce::Timer {
public:
    static constexpr int kPercentMode = 0;
    static constexpr int kBusyMode = 1;
    static constexpr int kBusyTickMs = 100;
    static constexpr juce::uint32 kColour = 0xff909090;

    ProgressBarComponent() = default;
    ~ProgressBarComponent() override { stopTimer(); }

    // Mode 1 starts the busy timer, any other stops it.
    void setMode(int newMode);
    int getMode() const { return mode; }
    // Only in percentage mode: the share, clamped to 0..100, with the stripes reset.
    void setPercent(int value);
    int getPercent() const { return percent; }
    int getPhase() const { return phase; }

    void paint(juce::Graphics& g) override;
    void resized() override { repaint(); }
    void timerCallback() override;

private:
    int mode = kPercentMode;
    int percent = 0;
    int phase = 0;
};

}  // namespace Veltra
