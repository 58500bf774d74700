// Stacks its children from the top, each across the full width less its margin on both sides and with its
// margin above and below, skipping hidden ones; the layout is as high as the stack. It owns its children.
#pragma once

#include <map>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class VerticalStackLayout : public juce::Component {
public:
    VerticalStackLayout();
    ~VerticalStackLayout() override;

    // Adds the component as a visible child with its margin; the layout owns it from now on.
    juce::Component* addComponent(std::unique_ptr<juce::Component> component, int margin);
    // 0 for a component added without a margin.
    int getMargin(juce::Component* component) const;

    void resized() override;
    void childBoundsChanged(juce::Component* child) override;
    void childrenChanged() override;

private:
    // One pass over the children; a pass that is running already is not entered again.
    void layoutChildren();

    std::map<juce::Component*, int> margins_;
    bool inLayout_ = false;
};

}  // namespace Veltra
