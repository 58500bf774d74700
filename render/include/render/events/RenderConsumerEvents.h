// The render target's consumer list and its events: events are posted from any thread, each as one message,
// and delivered on the message thread to the consumers in registration order. The render target embeds one.
//
// Delivery takes a snapshot under the consumer mutex and calls each consumer outside it; a consumer removed
// during a delivery is not called afterwards, and one added during it receives the same event. Removing a
// consumer from another thread waits until a call into that consumer that is running has returned. Messages
// that are still queued when the object is destroyed are dropped through their weak reference. The object is
// destroyed on the message thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <thread>
#include <vector>

#include <juce_events/juce_events.h>

#include "render/RenderMutex.h"
#include "render/events/RenderConsumer.h"

namespace Veltra {

class RenderConsumerEvents {
public:
    RenderConsumerEvents();
    ~RenderConsumerEvents();
    RenderConsumerEvents(const RenderConsumerEvents&) = delete;
    RenderConsumerEvents& operator=(const RenderConsumerEvents&) = delete;

    // Appends the consumer unless it is registered already.
    void addRenderConsumer(RenderConsumer* consumer);
    // Removes the consumer if it is registered.
    void removeRenderConsumer(RenderConsumer* consumer);
    size_t consumerCount() const;

    // From any thread, with no render-target lock taken: posts one message for the event.
    void postConsumerEvent(int32_t event);
    // On the message thread: calls the event's operation on every consumer; other numbers deliver nothing.
    void deliverConsumerEvent(int32_t event);

    // One posted event; delivers it when its target still exists.
    class RenderConsumerCallback : public juce::CallbackMessage {
    public:
        RenderConsumerCallback(int32_t event, RenderConsumerEvents* target) : event_(event), target_(target) {}
        void messageCallback() override;

    private:
        int32_t event_;
        juce::WeakReference<RenderConsumerEvents> target_;
    };

private:
    static void call(RenderConsumer& consumer, int32_t event);

    mutable RenderMutex consumerMutex_{RenderLockLevel::CONSUMER, "consumer mutex"};
    std::condition_variable_any callFinished_;
    std::vector<RenderConsumer*> consumers_;
    RenderConsumer* inCall_ = nullptr;
    std::thread::id deliveringThread_;

    JUCE_DECLARE_WEAK_REFERENCEABLE(RenderConsumerEvents)
};

}  // namespace Veltra
