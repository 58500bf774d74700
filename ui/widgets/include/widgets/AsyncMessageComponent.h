// A component that code on any thread can ask to run its handler on the message thread later, without keeping
// it alive: a message for a component destroyed meanwhile, or for a component of another kind, is dropped.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class AsyncMessageComponent : public juce::Component {
public:
    // A message for one component, delivered once on the message thread.
    class AsyncMessage : public juce::CallbackMessage {
    public:
        AsyncMessage(juce::Component* target, void* data);
        ~AsyncMessage() override;
        void messageCallback() override;

    private:
        juce::WeakReference<juce::Component> target_;
        void* data_;
    };

    // Makes the component's weak reference object here, on the message thread, so that posting from another
    // thread only shares it.
    AsyncMessageComponent();

    // Posts a message for the component (null: none) with the data, which the poster keeps alive until
    // delivery. Any thread; returns at once.
    static void postMessage(juce::Component* component, void* data);

    // Runs on the message thread for every message delivered to this component.
    virtual void handleAsyncMessage(void* data) = 0;
};

}  // namespace Veltra
