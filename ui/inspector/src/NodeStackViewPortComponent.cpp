// The inspector's viewport: the container's width follows the view, node drags are taken and ignored.
#include "inspector/NodeStackViewPortComponent.h"

#include "app/ProjectActions.h"
#include "inspector/NodeStackContainerComponent.h"

namespace Veltra {

// Keeps the container as wide as the viewport less the scroll bar, on both resizes and changes of
// the visible area. The viewport owns the container, since it is handed over with the delete flag
// set.
NodeStackViewPortComponent::NodeStackViewPortComponent() : juce::Viewport(juce::String()) {
    container_ = new NodeStackContainerComponent();
    setViewedComponent(container_, true);
    setViewPosition(0, 0);
    setScrollBarsShown(true, false, false, false);
}

NodeStackViewPortComponent::~NodeStackViewPortComponent() = default;

void NodeStackViewPortComponent::resized() {
    juce::Viewport::resized();
    // Sizing the container can change the visible area, which calls back here through
    // visibleAreaChanged; the flag ends that recursion.
    if (sizing_) return;
    sizing_ = true;
    container_->setSize(getWidth() - getScrollBarThickness(), getViewHeight());
    // setSize calls resized only when the size really changes, so this call forces a layout at an
    // unchanged size too.
    container_->resized();
    sizing_ = false;
}

void NodeStackViewPortComponent::visibleAreaChanged(const juce::Rectangle<int>&) {
    if (!sizing_) resized();
}

bool NodeStackViewPortComponent::isInterestedInDragSource(const SourceDetails& details) {
    return details.description.toString() == NodeDragSource::kNodeDescription;
}

void NodeStackViewPortComponent::itemDropped(const SourceDetails&) {}

}  // namespace Veltra
