// The members every GUI handle shares, applied to its toolkit component.
#include "veltra/ApiGuiComponent.h"

#include "GuiFacade.h"

namespace Veltra {

using apigui::componentOf;

namespace {

// Yields null both for a null handle and for a component that does not derive from
// SettableTooltipClient, so the two tooltip methods need one check for both cases.
juce::SettableTooltipClient* tooltipClientOf(const ApiGuiComponent* facade) {
    if (facade == nullptr) return nullptr;
    return dynamic_cast<juce::SettableTooltipClient*>(componentOf(facade));
}

}  // namespace

ApiGuiComponent::ApiGuiComponent() = default;

int ApiGuiComponent::width() const { return componentOf(this)->getWidth(); }

int ApiGuiComponent::height() const { return componentOf(this)->getHeight(); }

int ApiGuiComponent::xPosition() const { return componentOf(this)->getX(); }

int ApiGuiComponent::yPosition() const { return componentOf(this)->getY(); }

void ApiGuiComponent::setSize(int width, int height) { componentOf(this)->setSize(width, height); }

void ApiGuiComponent::setTopLeftPosition(int x, int y) { componentOf(this)->setTopLeftPosition(x, y); }

void ApiGuiComponent::setEnabled(bool enabled) { componentOf(this)->setEnabled(enabled); }

bool ApiGuiComponent::isEnabled() const { return componentOf(this)->isEnabled(); }

void ApiGuiComponent::addChildComponent(ApiGuiComponent& child) {
    // The child is made visible as well as attached. The toolkit first takes it from any former
    // parent, and a parent does not own its children, so the child must still be destroyed
    // separately.
    componentOf(this)->addAndMakeVisible(componentOf(&child));
}

void ApiGuiComponent::removeChildComponent(ApiGuiComponent& child) {
    juce::Component* parent = componentOf(this);
    juce::Component* component = componentOf(&child);
    // Only a direct child is detached. A component sitting under another parent, or under none, is
    // left where it is.
    if (component->getParentComponent() == parent) parent->removeChildComponent(component);
}

void ApiGuiComponent::setTooltip(const char* text) {
    juce::SettableTooltipClient* client = tooltipClientOf(this);
    // Null text keeps the present tooltip; an empty string is what blanks it.
    if (client == nullptr || text == nullptr) return;
    client->setTooltip(apigui::fromBytes(text));
}

const char* ApiGuiComponent::tooltip() const {
    juce::SettableTooltipClient* client = tooltipClientOf(this);
    if (client == nullptr) return "";
    // The copy shares the client's text buffer, which lives until the tooltip changes.
    return client->getTooltip().toRawUTF8();
}

void ApiGuiComponent::addMouseListener(ApiMouseListener& listener, bool nested) {
    // The handle is the address of the MouseListener base, as ApiMouseListener::create makes it,
    // so this cast must name that base and not the derived class. With nested set, events of child
    // components arrive too. The component keeps a plain pointer and does not own the listener.
    componentOf(this)->addMouseListener(reinterpret_cast<juce::MouseListener*>(&listener), nested);
}

void ApiGuiComponent::removeMouseListener(ApiMouseListener& listener) {
    componentOf(this)->removeMouseListener(reinterpret_cast<juce::MouseListener*>(&listener));
}

}  // namespace Veltra
