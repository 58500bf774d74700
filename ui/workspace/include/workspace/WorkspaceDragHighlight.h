// The highlight of the drop zone a pane drag selects: it covers the whole layout, takes no mouse events and
// draws only its area, a half-transparent fill halfway between the highlight and background colours with a
// one-pixel outline in the highlight colour.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class WorkspaceDragHighlight : public juce::Component {
public:
    WorkspaceDragHighlight();

    // Repaints the old area and the new one.
    void setArea(juce::Rectangle<int> area);
    juce::Rectangle<int> area() const { return area_; }

    void paint(juce::Graphics& g) override;

private:
    juce::Rectangle<int> area_;
};

}  // namespace Veltra
