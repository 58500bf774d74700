// Two components side by side (a vertical bar between them) or one above the other (a horizontal bar), sharing
// the space at a position the user drags; each keeps at least 29 pixels where the component is long enough.
// The children are not owned.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "workspace/PropertyTreeSerializable.h"

namespace Veltra {

class SplitPaneComponent : public juce::Component, public PropertyTreeSerializable {
public:
    // The smallest extent the layout leaves a child, bar half included.
    static constexpr int kMinimumExtent = 29;

    // Adds the non-null children; the first size change lays them out.
    SplitPaneComponent(bool isVertical, juce::Component* first, juce::Component* second, float position);
    ~SplitPaneComponent() override;

    float splitPosition() const { return position_; }
    // Clamped to [0, 1]; lays out.
    void setSplitPosition(float position);
    bool isVertical() const { return isVertical_; }
    bool isHorizontal() const { return !isVertical_; }
    juce::Component* firstComponent() const { return first_; }
    juce::Component* secondComponent() const { return second_; }
    // Takes the old child of that side out (without deleting it) and adds the new one; no layout until the next
    // size change.
    void setFirstComponent(juce::Component* component);
    void setSecondComponent(juce::Component* component);
    // Adds one of the two children back and lays out; any other component logs "invalid restore".
    void restoreComponent(juce::Component* component);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // Writes the nesting of split panes to the log, indented by the number of dots.
    void dumpTree(int indent) const;

    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    // isVertical and splitPosition; the owner reads the position back itself.
    boost::property_tree::ptree serialize() const override;

private:
    void updateMouseCursor();

    bool isVertical_;
    juce::Component* first_;
    juce::Component* second_;
    bool highlighted_ = false;
    float position_;
    float dragStart_ = -1.0f;
};

}  // namespace Veltra
