// The table through which the host drives ApiChangeManager from inside the test plug-in. The plug-in owns a
// few recorders, numbered from 0: each holds an Observer and a TimeObserver record whose callbacks record
// the events they receive and can be told to stop observers from inside the callback.
#pragma once

#include <cstddef>
#include <cstdint>

#include "veltra/ApiChangeManager.h"
#include "veltra/ApiItem.h"

namespace Veltra {

struct ObservationCalls {
    static constexpr int kRecorders = 4;

    // The ApiChangeManager calls, with recorder r's records; an item may be null.
    void (*observe)(ApiItem* item, int r, int32_t mask);
    void (*stopObservingItem)(ApiItem* item, int r);
    void (*stopObserving)(int r);
    void (*stopObservingAll)();
    void (*update)();
    void (*addTimeObserver)(int r);
    void (*removeTimeObserver)(int r);
    void (*stopObservingTime)();
    // The address of recorder r's time record, as the service logs it.
    const void* (*timeRecord)(int r);

    // Forgets every recorder's events and behaviour and gives every record its callback back.
    void (*reset)();
    // Leaves recorder r's item callback null.
    void (*clearCallback)(int r);
    // After recording an item event recorder r stops itself (stopObserving of its record) and, when other is
    // not -1, recorder other.
    void (*stopOnEvent)(int r, bool self, int other);
    // stopObserving of recorder r's record; calls that reach r after it returned are counted apart.
    void (*stopObservingAndMark)(int r);

    size_t (*eventCount)(int r);
    ApiChangeManager::ChangeEvent (*event)(int r, size_t i);
    size_t (*timeEventCount)(int r);
    ApiChangeManager::TimeEvent (*timeEvent)(int r, size_t i);
    size_t (*callsAfterStop)(int r);
};

}  // namespace Veltra

// The plug-in exports its table as extern "C" const Veltra::ObservationCalls* veltraTestObservationCalls().
