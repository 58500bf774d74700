// A scrollable vertical stack of collapsible panels and plain components: a viewport onto one
// VerticalStackLayout, which it owns with everything in it. Opening or closing a panel changes its height, the
// layout stacks again and the viewport follows with its scroll bar.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class CollapsiblePanel;
class VerticalStackLayout;

class CollapsiblePanelStack : public juce::Viewport {
public:
    CollapsiblePanelStack();
    ~CollapsiblePanelStack() override;
    static std::unique_ptr<CollapsiblePanelStack> create();

    // A plain component with its margin; the stack is not laid out again by this call.
    juce::Component* addComponent(std::unique_ptr<juce::Component> component, int margin);
    // A new panel holding the content (owned or not), opened or closed; the stack is laid out again.
    CollapsiblePanel* addNewPanel(const juce::String& title, juce::Component* content, bool open, bool ownsContent);
    CollapsiblePanel* addPanel(std::unique_ptr<CollapsiblePanel> panel);
    // An index that names no panel of the layout does nothing and answers null.
    void setPanelOpen(int index, bool open);
    CollapsiblePanel* getPanel(int index) const;
    juce::Component* getPanelContent(int index) const;
    VerticalStackLayout* getLayout() const;
    // A new empty layout; the old one goes with every panel and component in it and the contents panels own.
    void clear();

    void resized() override;
};

}  // namespace Veltra
