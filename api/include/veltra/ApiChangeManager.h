// Observation of the node model by plug-ins through plain callback records, and the closing of a batch of
// edits. A plug-in fills an Observer (item changes) or a TimeObserver (time changes) with a function and a
// user pointer and registers it; the record must stay alive, at the same address, while it is registered.
// Callbacks run on the thread that changed the model, with no lock of this service held; an observer
// stopped during a delivery is not called afterwards, also when it stops itself from its own callback.
#ifndef VELTRA_API_CHANGE_MANAGER_H
#define VELTRA_API_CHANGE_MANAGER_H

#include <cstdint>

#include "veltra/ApiTypes.h"

namespace Veltra {

class ApiItem;
class ApiRootNodeGraph;

class VELTRA_API ApiChangeManager {
public:
    ApiChangeManager() = delete;

    // The kinds of item change, one bit each; an event mask is an OR of them.
    enum EventType : int32_t {
        ITEM_ADDED = 1,
        ITEM_DELETE = 2,
        CONNECTION_CHANGED = 4,
        DESTINATION_ADDED = 8,
        PINS_CHANGED = 16,
        ITEM_VALUE_CHANGED = 32,
        ITEM_NAME_CHANGED = 64,
        ITEM_MOVED = 128,
        LINKER_ORDER_CHANGED = 256,
    };

    // One item change, valid during the callback.
    struct ChangeEvent {
        int32_t type;  // one EventType bit
        // What owns the changed item: null and 0 for none, the graph and 0, or the node of the owning pin and
        // that pin's index.
        ApiItem* changedOwner;
        uint32_t changedOwnerPinIx;
        ApiItem* changedItem;
        // The index of the event's pin in its node; 0 when the event names no pin.
        uint32_t changedPinIx;
    };

    // The kinds of time change.
    enum TimeEventKind : int32_t {
        TIME_CHANGED = 0,  // the current time of a root graph
        INTERVAL_CHANGED = 1,
        FRAME_RATE_CHANGED = 2,
    };

    struct TimeEvent {
        int32_t kind;  // a TimeEventKind
        ApiRootNodeGraph* rootGraph;  // null when the change concerns no one root graph
    };

    struct Observer {
        void (*callback)(const ChangeEvent& event, void* userData);
        void* userData;
    };

    struct TimeObserver {
        void (*callback)(const TimeEvent& event, void* userData);
        void* userData;
    };

    // Starts observing the item for the events in eventMask, or replaces the mask when the observer already
    // observes it.
    static void observeApiItem(ApiItem& item, const Observer& observer, int32_t eventMask);
    static void stopObserving(ApiItem& item, const Observer& observer);
    // Stops the observer's observation of every item.
    static void stopObserving(const Observer& observer);
    // Stops every item observation made through this service.
    static void stopObserving();

    // Runs the application's update observers (the render target takes up the changes then); call it after a
    // batch of edits.
    static void update();

    // Registering a record twice makes two registrations, called twice per change; a removal takes one.
    static void addTimeObserver(const TimeObserver& observer);
    static void removeTimeObserver(const TimeObserver& observer);
    static void stopObservingTime();
};

}  // namespace Veltra

#endif  // VELTRA_API_CHANGE_MANAGER_H
