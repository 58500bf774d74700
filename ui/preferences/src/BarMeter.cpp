// The bar meter's painting: the outline, then each entry's whole-pixel share from its edge.
#include "preferences/BarMeter.h"

#include <algorithm>

namespace Veltra {

void BarMeter::setEntries(std::vector<BarMeterEntry> entries) {
    entries_ = std::move(entries);
    repaint();
}

void BarMeter::paint(juce::Graphics& g) {
    const int width = getWidth();
    const int height = getHeight();
    g.setColour(juce::Colour(0xff808080));
    g.drawRect(0, 0, width, height, 1);
    int left = 0;
    int right = width;
    for (const BarMeterEntry& entry : entries_) {
        // Clamping keeps a share within the bar, and the cast drops the part pixel: a width of 101
        // at 0.5 gives 50. The left and right stacks advance independently, so where they meet the
        // later entry covers the earlier, as the fills cover the outline.
        const int w = static_cast<int>(static_cast<float>(width) * std::clamp(entry.fraction, 0.0f, 1.0f));
        g.setColour(entry.colour);
        if (entry.fromRight) {
            right -= w;
            g.fillRect(right, 0, w, height);
        } else {
            g.fillRect(left, 0, w, height);
            left += w;
        }
    }
}

}  // namespace Veltra
