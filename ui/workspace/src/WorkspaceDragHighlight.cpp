// The drop zone highlight: its area and drawing.
#include "workspace/WorkspaceDragHighlight.h"

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Marks the current drop zone with a translucent filled and outlined rectangle. It ignores the
// mouse, so the layout beneath stays the drag's target.
WorkspaceDragHighlight::WorkspaceDragHighlight() { setInterceptsMouseClicks(false, false); }

void WorkspaceDragHighlight::setArea(juce::Rectangle<int> area) {
    // The old area is repainted as well, or its rectangle would stay visible.
    repaint(area_);
    area_ = area;
    repaint(area_);
}

void WorkspaceDragHighlight::paint(juce::Graphics& g) {
    if (area_.isEmpty()) return;
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    const juce::Colour highlight = lookAndFeel.getHighlightColour();
    g.setColour(highlight.interpolatedWith(lookAndFeel.getBackgroundColour(), 0.5f).withAlpha(0.5f));
    g.fillRect(area_);
    g.setColour(highlight);
    g.drawRect(area_, 1);
}

}  // namespace Veltra
