// The resizer grip: a drag changes its parent's height within the limits and lays out the enclosing rows.
#include "inspector/NodeStackResizerBar.h"

#include <algorithm>

#include "inspector/NodeStackItemComponent.h"

namespace Veltra {

// A left press stores the parent's height, and each later drag event derives a new height from
// that stored value, so mouseDown has to come before mouseDrag. The grip itself holds only the
// start height and the limits; the parent is what changes size.
NodeStackResizerBar::NodeStackResizerBar() {
    setRepaintsOnMouseActivity(true);
    setMouseCursor(juce::MouseCursor::BottomEdgeResizeCursor);
    setSize(18, 18);
}

void NodeStackResizerBar::setLimits(int minHeight, int maxHeight) {
    minHeight_ = minHeight;
    maxHeight_ = maxHeight;
}

void NodeStackResizerBar::mouseDown(const juce::MouseEvent& event) {
    if (event.mods.isLeftButtonDown() && getParentComponent() != nullptr)
        dragStartHeight_ = getParentComponent()->getHeight();
}

void NodeStackResizerBar::mouseDrag(const juce::MouseEvent& event) {
    juce::Component* parent = getParentComponent();
    if (!event.mods.isLeftButtonDown() || parent == nullptr) return;
    // The distance counts from the press, so clamped steps don't add up: from 100 with limits 50
    // and 200, dragging 130 down gives 200, and coming back to 40 gives 140. std::clamp requires
    // minHeight_ not to exceed maxHeight_.
    const int height = std::clamp(dragStartHeight_ + event.getDistanceFromDragStartY(), minHeight_, maxHeight_);
    if (height != parent->getHeight()) parent->setSize(parent->getWidth(), height);
    if (auto* row = parent->findParentComponentOfClass<NodeStackItemComponent>()) row->relayoutUpwards();
}

void NodeStackResizerBar::paint(juce::Graphics& g) {
    getLookAndFeel().drawCornerResizer(g, getWidth(), getHeight(), isMouseOverOrDragging(),
                                       isMouseButtonDown());
}

}  // namespace Veltra
