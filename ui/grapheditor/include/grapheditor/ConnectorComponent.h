// The curve of one connection, from its source (output) pin to its destination (input) pin: a Bezier that
// leaves and enters vertically, hit within 5 units of its middle but never within 7 units of either end.
#pragma once

#include <utility>

#include "grapheditor/NGEComponent.h"

namespace Veltra {

class ConnectorComponent : public NGEComponent {
public:
    ConnectorComponent(NodeGraphEditorPanel& panel, juce::Colour colour);
    ~ConnectorComponent() override = default;

    juce::Point<float> getStart() const { return start; }
    juce::Point<float> getEnd() const { return end; }
    void setStart(juce::Point<float> p);
    void setEnd(juce::Point<float> p);
    void setBothEnds(juce::Point<float> p);
    juce::Colour getColour() const { return colour; }
    // The distances of a graph point from the start and from the end.
    std::pair<float, float> distancesToEnds(float x, float y) const;
    void setHighlighted(bool on) { selected = on; }
    bool isHighlighted() const { return selected; }
    void setStyle(bool dashedStyle, bool fadedStyle);
    bool isDashed() const { return dashed; }
    bool isFaded() const { return faded; }
    const juce::Path& getCurve() const { return curve; }

    void paint(juce::Graphics& g) override;
    bool hitTest(float x, float y) override;
    bool intersectsArea(float, float, float, float) override { return false; }
    juce::Rectangle<int> getViewBounds() override;

private:
    void rebuild();

    juce::Point<float> start, end;
    juce::Path curve;
    juce::Path hitPath;
    juce::Path viewCurve;  // scratch for dashed strokes, reused
    bool selected = false, dashed = false, faded = false;
    juce::Colour colour;
};

}  // namespace Veltra
