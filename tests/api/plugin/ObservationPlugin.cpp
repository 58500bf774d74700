// The test plug-in's recorders of ApiChangeManager events.
#include <atomic>
#include <mutex>
#include <vector>

#include "ObservationCalls.h"
#include "PluginChecks.h"

using namespace Veltra;

namespace {

struct Recorder {
    ApiChangeManager::Observer observer{};
    ApiChangeManager::TimeObserver timeObserver{};

    std::mutex mutex;  // guards the lists: deliveries may come from another thread
    std::vector<ApiChangeManager::ChangeEvent> events;
    std::vector<ApiChangeManager::TimeEvent> timeEvents;

    std::atomic<bool> stopSelf{false};
    std::atomic<int> stopOther{-1};
    std::atomic<bool> stopReturned{false};
    std::atomic<size_t> callsAfterStop{0};
};

Recorder recorders[ObservationCalls::kRecorders];

void onChange(const ApiChangeManager::ChangeEvent& event, void* userData) {
    Recorder& recorder = *static_cast<Recorder*>(userData);
    if (recorder.stopReturned.load()) ++recorder.callsAfterStop;
    {
        const std::lock_guard<std::mutex> lock(recorder.mutex);
        recorder.events.push_back(event);
    }
    if (recorder.stopSelf.load()) ApiChangeManager::stopObserving(recorder.observer);
    if (const int other = recorder.stopOther.load(); other >= 0)
        ApiChangeManager::stopObserving(recorders[other].observer);
}

void onTime(const ApiChangeManager::TimeEvent& event, void* userData) {
    Recorder& recorder = *static_cast<Recorder*>(userData);
    const std::lock_guard<std::mutex> lock(recorder.mutex);
    recorder.timeEvents.push_back(event);
}

void reset() {
    for (Recorder& recorder : recorders) {
        const std::lock_guard<std::mutex> lock(recorder.mutex);
        recorder.observer = {onChange, &recorder};
        recorder.timeObserver = {onTime, &recorder};
        recorder.events.clear();
        recorder.timeEvents.clear();
        recorder.stopSelf = false;
        recorder.stopOther = -1;
        recorder.stopReturned = false;
        recorder.callsAfterStop = 0;
    }
}

const ObservationCalls observationCalls = {
    [](ApiItem* item, int r, int32_t mask) { ApiChangeManager::observeApiItem(*item, recorders[r].observer, mask); },
    [](ApiItem* item, int r) { ApiChangeManager::stopObserving(*item, recorders[r].observer); },
    [](int r) { ApiChangeManager::stopObserving(recorders[r].observer); },
    [] { ApiChangeManager::stopObserving(); },
    [] { ApiChangeManager::update(); },
    [](int r) { ApiChangeManager::addTimeObserver(recorders[r].timeObserver); },
    [](int r) { ApiChangeManager::removeTimeObserver(recorders[r].timeObserver); },
    [] { ApiChangeManager::stopObservingTime(); },
    [](int r) { return static_cast<const void*>(&recorders[r].timeObserver); },

    reset,
    [](int r) { recorders[r].observer.callback = nullptr; },
    [](int r, bool self, int other) {
        recorders[r].stopSelf = self;
        recorders[r].stopOther = other;
    },
    [](int r) {
        ApiChangeManager::stopObserving(recorders[r].observer);
        recorders[r].stopReturned = true;
    },

    [](int r) {
        const std::lock_guard<std::mutex> lock(recorders[r].mutex);
        return recorders[r].events.size();
    },
    [](int r, size_t i) {
        const std::lock_guard<std::mutex> lock(recorders[r].mutex);
        return recorders[r].events.at(i);
    },
    [](int r) {
        const std::lock_guard<std::mutex> lock(recorders[r].mutex);
        return recorders[r].timeEvents.size();
    },
    [](int r, size_t i) {
        const std::lock_guard<std::mutex> lock(recorders[r].mutex);
        return recorders[r].timeEvents.at(i);
    },
    [](int r) { return recorders[r].callsAfterStop.load(); },
};

}  // namespace

VELTRA_PLUGIN_EXPORT const ObservationCalls* veltraTestObservationCalls() {
    static const bool ready = (reset(), true);
    (void)ready;
    return &observationCalls;
}
