// The panel stack: the viewport, its layout and the panels added to it.
#include "widgets/CollapsiblePanelStack.h"

#include <algorithm>

#include "widgets/CollapsiblePanel.h"
#include "widgets/VerticalStackLayout.h"

namespace Veltra {

// Scrolls a vertical stack of panels and other components held by a VerticalStackLayout, which the
// viewport owns. getLayout casts the viewed component without a check, so nothing else may be set
// as the viewed component. Added components pass into the layout's hands, and the pointers
// returned are for use, not for deletion.
CollapsiblePanelStack::CollapsiblePanelStack() { setViewedComponent(new VerticalStackLayout(), true); }

CollapsiblePanelStack::~CollapsiblePanelStack() = default;

std::unique_ptr<CollapsiblePanelStack> CollapsiblePanelStack::create() {
    return std::make_unique<CollapsiblePanelStack>();
}

VerticalStackLayout* CollapsiblePanelStack::getLayout() const {
    return static_cast<VerticalStackLayout*>(getViewedComponent());
}

juce::Component* CollapsiblePanelStack::addComponent(std::unique_ptr<juce::Component> component, int margin) {
    return getLayout()->addComponent(std::move(component), margin);
}

CollapsiblePanel* CollapsiblePanelStack::addNewPanel(const juce::String& title, juce::Component* content, bool open,
                                                     bool ownsContent) {
    auto panel = std::make_unique<CollapsiblePanel>(title, nullptr, false);
    // Set while the panel is still empty, so setContent can show or hide the content and size the
    // panel accordingly.
    panel->setOpen(open);
    panel->setContent(content, ownsContent);
    return addPanel(std::move(panel));
}

CollapsiblePanel* CollapsiblePanelStack::addPanel(std::unique_ptr<CollapsiblePanel> panel) {
    auto* added = static_cast<CollapsiblePanel*>(getLayout()->addComponent(std::move(panel), 0));
    resized();
    return added;
}

CollapsiblePanel* CollapsiblePanelStack::getPanel(int index) const {
    // Null for an index out of range and for a child that is not a panel; children from
    // addComponent count in the index too.
    return dynamic_cast<CollapsiblePanel*>(getLayout()->getChildComponent(index));
}

void CollapsiblePanelStack::setPanelOpen(int index, bool open) {
    if (CollapsiblePanel* panel = getPanel(index)) panel->setOpen(open);
}

juce::Component* CollapsiblePanelStack::getPanelContent(int index) const {
    CollapsiblePanel* panel = getPanel(index);
    return panel != nullptr ? panel->getContent() : nullptr;
}

void CollapsiblePanelStack::clear() {
    // Replaces the layout, and the viewport deletes the old one, so pointers obtained from it
    // earlier must not be used again.
    setViewedComponent(new VerticalStackLayout(), true);
    resized();
}

void CollapsiblePanelStack::resized() {
    juce::Viewport::resized();
    // Room for the scroll bar is always kept free, so the panels do not change width when it
    // appears.
    getLayout()->setSize(std::max(0, getWidth() - getScrollBarThickness()), 1);
}

}  // namespace Veltra
