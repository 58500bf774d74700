// The inspector's scrolling viewport: a vertical scroll bar only, and a drop target that takes node drags
// (and does nothing with them) so that dragging a node over the inspector is not refused.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class NodeStackContainerComponent;

class NodeStackViewPortComponent : public juce::Viewport, public juce::DragAndDropTarget {
public:
    NodeStackViewPortComponent();
    ~NodeStackViewPortComponent() override;

    void resized() override;
    void visibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    NodeStackContainerComponent& container() const { return *container_; }

private:
    NodeStackContainerComponent* container_;
    bool sizing_ = false;
};

}  // namespace Veltra
