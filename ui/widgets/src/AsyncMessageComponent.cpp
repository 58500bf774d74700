// Messages to components through the toolkit's message queue, held by weak reference.
#include "widgets/AsyncMessageComponent.h"

namespace Veltra {

// Delivers a pointer to a component later, from JUCE's message queue, which takes over the message
// object once it is posted.
AsyncMessageComponent::AsyncMessage::AsyncMessage(juce::Component* target, void* data)
    : target_(target), data_(data) {}

AsyncMessageComponent::AsyncMessage::~AsyncMessage() = default;

void AsyncMessageComponent::AsyncMessage::messageCallback() {
    // The weak reference is null once the component is deleted, and the cast also gives null for
    // other component types; the message is then dropped and data_ left alone.
    if (auto* target = dynamic_cast<AsyncMessageComponent*>(target_.get())) target->handleAsyncMessage(data_);
}

AsyncMessageComponent::AsyncMessageComponent() { [[maybe_unused]] const juce::WeakReference<juce::Component> made(this); }

void AsyncMessageComponent::postMessage(juce::Component* component, void* data) {
    (new AsyncMessage(component, data))->post();
}

}  // namespace Veltra
