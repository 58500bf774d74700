// The corner grip that changes the height of a component inside an inspector row (its parent) and lays out
// the rows around it again.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class NodeStackResizerBar : public juce::Component {
public:
    NodeStackResizerBar();

    void setLimits(int minHeight, int maxHeight);
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    int minHeight() const { return minHeight_; }
    int maxHeight() const { return maxHeight_; }

private:
    int dragStartHeight_ = 0;
    int minHeight_ = 0;
    int maxHeight_ = 2147483647;
};

}  // namespace Veltra
