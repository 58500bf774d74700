// Drawing the status bar's progress bar and moving its busy stripes.
#include "widgets/ProgressBarComponent.h"

#include <algorithm>

namespace Veltra {

// Draws a framed bar that is either filled to a percentage or crossed by moving stripes, with the
// mode deciding whether the timer runs to advance the stripes' shared phase.
void ProgressBarComponent::setMode(int newMode) {
    mode = newMode;
    if (mode == kBusyMode)
        startTimer(kBusyTickMs);
    else
        stopTimer();
    repaint();
}

void ProgressBarComponent::setPercent(int value) {
    if (mode == kPercentMode) {
        percent = std::clamp(value, 0, 100);
        phase = 0;
    }
    repaint();
}

void ProgressBarComponent::timerCallback() {
    // The phase wraps at 20, the distance between stripes, so the jump back to 0 is invisible.
    phase = (phase + 1) % 20;
    repaint();
}

void ProgressBarComponent::paint(juce::Graphics& g) {
    const int w = getWidth(), h = getHeight();
    g.setColour(juce::Colour(kColour));
    g.drawRect(0, 0, w, h, 1);
    if (mode == kPercentMode) {
        if (percent > 0) g.fillRect(2, 2, (w - 4) * percent / 100, h - 4);
        return;
    }
    if (mode != kBusyMode) return;
    g.reduceClipRegion(2, 2, w - 4, h - 4);
    // Starting one period left of the bar keeps its left end striped as the phase shifts
    // everything right.
    for (int x = -20; x < w; x += 20) {
        const float left = float(x + phase);
        juce::Path stripe;
        stripe.startNewSubPath(left, float(h));
        stripe.lineTo(left + 10.0f, float(h));
        stripe.lineTo(left + 20.0f, 0.0f);
        stripe.lineTo(left + 10.0f, 0.0f);
        stripe.closeSubPath();
        g.fillPath(stripe);
    }
}

}  // namespace Veltra
