// Posting and delivering render events to the render consumers.
#include "render/events/RenderConsumerEvents.h"

#include <algorithm>
#include <mutex>

namespace Veltra {

// Delivers numbered render events to the registered consumers through posted callbacks. Each
// consumer is called without the mutex held, so it may add or remove consumers from inside the
// call. inCall_ and deliveringThread_ record the running call, and a removal waits on them until
// the consumer is free.
RenderConsumerEvents::RenderConsumerEvents() {
    // The anchor is made here, once, so that posting threads only ever share it.
    masterReference.getSharedPointer(this);
}

// Callbacks still in the message queue find a null target from here on and do nothing.
RenderConsumerEvents::~RenderConsumerEvents() { masterReference.clear(); }

void RenderConsumerEvents::addRenderConsumer(RenderConsumer* consumer) {
    if (consumer == nullptr) return;
    RenderLock lock(consumerMutex_);
    // A consumer is listed at most once, so a single removal is enough.
    if (std::find(consumers_.begin(), consumers_.end(), consumer) == consumers_.end()) consumers_.push_back(consumer);
}

void RenderConsumerEvents::removeRenderConsumer(RenderConsumer* consumer) {
    std::unique_lock<RenderMutex> lock(consumerMutex_);
    auto it = std::find(consumers_.begin(), consumers_.end(), consumer);
    if (it != consumers_.end()) consumers_.erase(it);
    // The caller may destroy the consumer next: let a running call into it finish first, unless that call is
    // the one on this very thread.
    const std::thread::id self = std::this_thread::get_id();
    // A consumer that removes itself from inside its own callback would wait for a call that
    // cannot return, hence the thread comparison.
    callFinished_.wait(lock, [&] { return inCall_ != consumer || deliveringThread_ == self; });
}

size_t RenderConsumerEvents::consumerCount() const {
    RenderLock lock(consumerMutex_);
    return consumers_.size();
}

// The message queue takes over the callback by reference count, so nothing here deletes it.
void RenderConsumerEvents::postConsumerEvent(int32_t event) { (new RenderConsumerCallback(event, this))->post(); }

void RenderConsumerEvents::deliverConsumerEvent(int32_t event) {
    // Relies on these two constants being the lowest and highest event numbers.
    if (event < RENDER_EVENT_START || event > RENDER_EVENT_RENDER_FAILURE) return;
    std::vector<RenderConsumer*> delivered;
    for (;;) {
        RenderConsumer* next = nullptr;
        RenderConsumer* outerCall = nullptr;
        std::thread::id outerThread;
        {
            RenderLock lock(consumerMutex_);
            // The list is searched from the start after every call, because the call may have
            // changed it and invalidated an iterator. Consumers added meanwhile still get this
            // event, and the delivered list keeps anyone from getting it twice.
            for (RenderConsumer* consumer : consumers_) {
                if (std::find(delivered.begin(), delivered.end(), consumer) == delivered.end()) {
                    next = consumer;
                    break;
                }
            }
            if (next == nullptr) return;
            // A consumer may trigger another delivery from its callback, so the outer call's
            // record is saved here and put back once the inner call returns.
            outerCall = std::exchange(inCall_, next);
            outerThread = std::exchange(deliveringThread_, std::this_thread::get_id());
        }
        delivered.push_back(next);
        call(*next, event);
        {
            RenderLock lock(consumerMutex_);
            inCall_ = outerCall;
            deliveringThread_ = outerThread;
        }
        callFinished_.notify_all();
    }
}

void RenderConsumerEvents::call(RenderConsumer& consumer, int32_t event) {
    switch (event) {
        case RENDER_EVENT_START: consumer.onRenderStart(); break;
        case RENDER_EVENT_STOP: consumer.onRenderStop(); break;
        case RENDER_EVENT_TILE_BLENDED: consumer.onTileBlended(); break;
        case RENDER_EVENT_NEW_STATISTICS: consumer.onNewStatistics(); break;
        case RENDER_EVENT_NEW_IMAGE: consumer.onNewImage(); break;
        case RENDER_EVENT_RENDER_FAILURE: consumer.onRenderFailure(); break;
        default: break;
    }
}

void RenderConsumerEvents::RenderConsumerCallback::messageCallback() {
    if (RenderConsumerEvents* target = target_.get()) target->deliverConsumerEvent(event_);
}

}  // namespace Veltra
