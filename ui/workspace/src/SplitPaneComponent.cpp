// The split pane: the layout with its 29-pixel floor, the bar drag, painting, the tree dump and serialisation.
#include "workspace/SplitPaneComponent.h"

#include <algorithm>
#include <string>

#include "foundation/Log.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Divides its area between two child components along one axis. position_ holds the share as a
// fraction, and resized() turns it into pixel bounds, so setSplitPosition() and mouseDrag() both
// store a share and then lay out again. The bar is no component of its own: it is the gap that
// resized() leaves between the children, where the pane's own paint(), cursor and mouse handling
// show through. Either child may be null, which leaves its side empty.
SplitPaneComponent::SplitPaneComponent(bool isVertical, juce::Component* first, juce::Component* second,
                                       float position)
    : isVertical_(isVertical), first_(first), second_(second), position_(position) {
    if (first_ != nullptr) addAndMakeVisible(*first_);
    if (second_ != nullptr) addAndMakeVisible(*second_);
    updateMouseCursor();
}

SplitPaneComponent::~SplitPaneComponent() = default;

void SplitPaneComponent::updateMouseCursor() {
    setMouseCursor(isVertical_ ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor);
}

// The pixel floor is not written back to position_, so a share squeezed by a small window returns
// once the window grows.
void SplitPaneComponent::setSplitPosition(float position) {
    position_ = std::clamp(position, 0.0f, 1.0f);
    resized();
}

// The old child is detached before the pointer is overwritten. No bounds are set here: the new
// child gets them at the next resized().
void SplitPaneComponent::setFirstComponent(juce::Component* component) {
    if (first_ != nullptr) removeChildComponent(first_);
    first_ = component;
    if (first_ != nullptr) addAndMakeVisible(*first_);
}

void SplitPaneComponent::setSecondComponent(juce::Component* component) {
    if (second_ != nullptr) removeChildComponent(second_);
    second_ = component;
    if (second_ != nullptr) addAndMakeVisible(*second_);
}

// Takes back a child that was moved to another parent while first_ or second_ still pointed to it.
// The visibility flag of the component is left as it is.
void SplitPaneComponent::restoreComponent(juce::Component* component) {
    if (component == nullptr || (component != first_ && component != second_)) {
        logError("invalid restore");
        return;
    }
    addChildComponent(*component);
    resized();
}

void SplitPaneComponent::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    repaint();
}

// A null child fails the cast and is logged as a plain component with a null pointer.
void SplitPaneComponent::dumpTree(int indent) const {
    const std::string dots(static_cast<size_t>(std::max(0, indent)), '.');
    logFmt("%ssplit-pane (%p)", dots.c_str(), static_cast<const void*>(this));
    for (const juce::Component* child : {first_, second_}) {
        if (auto* split = dynamic_cast<const SplitPaneComponent*>(child))
            split->dumpTree(indent + 4);
        else
            logFmt("%s component (%p)", dots.c_str(), static_cast<const void*>(child));
    }
}

// The share keeps each child 29 pixels where it can; for a component shorter than 58 pixels the second test
// wins. All in single precision, as the truncation of p depends on it.
void SplitPaneComponent::resized() {
    const int half = getAppLookAndFeel().getSplitterSize() / 2;
    const int width = getWidth(), height = getHeight();
    // Also keeps the divisions by g below from dividing by zero.
    if (width == 0 || height == 0) return;
    const float g = static_cast<float>(isVertical_ ? width : height);
    const float minimum = static_cast<float>(kMinimumExtent);
    float a = position_;
    if (a * g < minimum) a = (1.0f / g) * minimum;
    // With a width of 40 and a share of 0.5, the first test raises a to 0.725 and this one lowers
    // it to 0.275, so the split lands near pixel 11.
    if (g * a > g - minimum) a = (g - minimum) * (1.0f / g);
    const int p = static_cast<int>(g * a);
    if (isVertical_) {
        // The bar is cut from both sides of p: with width 300, p 100 and half 2, the first child
        // is 98 wide and the second starts at 102 and is 198 wide.
        if (first_ != nullptr) first_->setBounds(0, 0, p - half, height);
        if (second_ != nullptr) second_->setBounds(p + half, 0, width - p - half, height);
    } else {
        if (first_ != nullptr) first_->setBounds(0, 0, width, p - half);
        if (second_ != nullptr) second_->setBounds(0, p + half, width, height - p - half);
    }
}

void SplitPaneComponent::mouseDrag(const juce::MouseEvent& e) {
    // The distance counts from the mouse press, so it must be added to the share held at that
    // moment; adding it to position_ would accumulate. At width 400 from 0.5, distances of 40 and
    // then 60 give 0.6 and 0.65.
    if (dragStart_ < 0.0f) dragStart_ = position_;
    const int distance = isVertical_ ? e.getDistanceFromDragStartX() : e.getDistanceFromDragStartY();
    const int size = isVertical_ ? getWidth() : getHeight();
    if (size <= 0) return;
    position_ = std::clamp(dragStart_ + static_cast<float>(distance) / static_cast<float>(size), 0.0f, 1.0f);
    resized();
}

// A negative value means no drag is running, so the next drag picks up the current share.
void SplitPaneComponent::mouseUp(const juce::MouseEvent&) { dragStart_ = -1.0f; }

void SplitPaneComponent::paint(juce::Graphics& g) {
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    g.fillAll(highlighted_ ? lookAndFeel.getHighlightColour() : lookAndFeel.getSeparatorColour());
}

boost::property_tree::ptree SplitPaneComponent::serialize() const {
    boost::property_tree::ptree tree;
    tree.put("isVertical", isVertical_);
    tree.put("splitPosition", position_);
    return tree;
}

}  // namespace Veltra
