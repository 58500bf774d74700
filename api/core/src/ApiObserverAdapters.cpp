// The observer adapters of ApiChangeManager and the deferred deletion of an adapter stopped from inside its
// own delivery.
#include "ApiObserverAdapters.h"

#include "api/ApiPluginCalls.h"
#include "ApiHandles.h"
#include "foundation/Log.h"
#include "nodes/NodePin.h"

namespace Veltra {

namespace {

// The deliveries running on this thread, innermost first.
thread_local const void* innermostAdapterDelivery = nullptr;

// The API repeats the model's kinds of change for plug-ins.
constexpr bool sameChangeKind(int32_t api, uint32_t model) { return api == static_cast<int32_t>(model); }
// onNodeItemChange casts the model's type straight to the API's number, so the two enumerations
// must agree value by value; a change on one side alone stops the build here.
static_assert(sameChangeKind(ApiChangeManager::ITEM_ADDED, ITEM_ADDED) &&
              sameChangeKind(ApiChangeManager::ITEM_DELETE, ITEM_DELETE) &&
              sameChangeKind(ApiChangeManager::CONNECTION_CHANGED, CONNECTION_CHANGED) &&
              sameChangeKind(ApiChangeManager::DESTINATION_ADDED, DESTINATION_ADDED) &&
              sameChangeKind(ApiChangeManager::PINS_CHANGED, PINS_CHANGED) &&
              sameChangeKind(ApiChangeManager::ITEM_VALUE_CHANGED, ITEM_VALUE_CHANGED) &&
              sameChangeKind(ApiChangeManager::ITEM_NAME_CHANGED, ITEM_NAME_CHANGED) &&
              sameChangeKind(ApiChangeManager::ITEM_MOVED, ITEM_MOVED) &&
              sameChangeKind(ApiChangeManager::LINKER_ORDER_CHANGED, LINKER_ORDER_CHANGED));
static_assert(sameChangeKind(ApiChangeManager::TIME_CHANGED, TimeChangeEvent::TIME_CHANGED) &&
              sameChangeKind(ApiChangeManager::INTERVAL_CHANGED, TimeChangeEvent::INTERVAL_CHANGED) &&
              sameChangeKind(ApiChangeManager::FRAME_RATE_CHANGED, TimeChangeEvent::FRAME_RATE_CHANGED));

}  // namespace

// Puts this delivery at the head of the thread's list. When a callback for A sets off a delivery
// to B, the list reads B, A, null.
DeliveredAdapter::Delivery::Delivery(DeliveredAdapter* adapter)
    : adapter_(adapter), outer_(static_cast<const Delivery*>(innermostAdapterDelivery)) {
    innermostAdapterDelivery = this;
}

DeliveredAdapter::Delivery::~Delivery() {
    // The entry leaves the list before the search, which would otherwise find this delivery and
    // never delete. With two nested deliveries to one retired adapter, the inner one still finds
    // the outer and leaves the adapter alone; the outer one finds none and deletes it.
    innermostAdapterDelivery = outer_;
    if (adapter_->retired_.load(std::memory_order_acquire) && !deliveringOnThisThread(adapter_)) delete adapter_;
}

bool DeliveredAdapter::deliveringOnThisThread(const DeliveredAdapter* adapter) {
    for (auto* d = static_cast<const Delivery*>(innermostAdapterDelivery); d != nullptr; d = d->outer_)
        if (d->adapter_ == adapter) return true;
    return false;
}

void DeliveredAdapter::retire(DeliveredAdapter* adapter) {
    if (adapter == nullptr) return;
    // Stopping comes first, so a nested delivery that starts while deletion is deferred returns
    // before it reaches the plug-in.
    adapter->stop();
    if (deliveringOnThisThread(adapter))
        adapter->retired_.store(true, std::memory_order_release);
    else
        delete adapter;
}

void ApiNodeItemObserver::onNodeItemChange(const ChangeEvent& event, void*) {
    if (stopped()) return;
    // Its destructor may delete this adapter, so no member may be used once it has run.
    const Delivery delivery(this);
    if (observer_->callback == nullptr) {
        logError("Callback is nullptr");
        return;
    }
    ApiChangeManager::ChangeEvent apiEvent{static_cast<int32_t>(event.type), nullptr, 0, apiHandle(event.item), 0};
    if (event.owner != nullptr) {
        // An item owned by pin 2 of a node is reported with that node as changedOwner and 2 as
        // changedOwnerPinIx; a graph owner leaves the index at 0.
        if (NodePin* pin = event.owner->asPin()) {
            apiEvent.changedOwner = apiHandle(static_cast<NodeItem*>(&pin->node()));
            apiEvent.changedOwnerPinIx = pin->index();
        } else {
            apiEvent.changedOwner = apiHandle(static_cast<NodeItem*>(event.owner->asGraph()));
        }
    }
    if (event.pin != nullptr) apiEvent.changedPinIx = event.pin->index();
    callPluginCode(observer_->callback, [&] { observer_->callback(apiEvent, observer_->userData); });
}

void ApiTimeObserver::onTimeChanged(const TimeChangeEvent& event) {
    if (stopped()) return;
    const Delivery delivery(this);
    // Unlike the item observer, a missing callback is passed over without a log line.
    if (observer_->callback == nullptr) return;
    const ApiChangeManager::TimeEvent apiEvent{event.kind, apiHandle(event.rootGraph)};
    callPluginCode(observer_->callback, [&] { observer_->callback(apiEvent, observer_->userData); });
}

}  // namespace Veltra
