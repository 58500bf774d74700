// ApiChangeManager: the plug-ins' item and time observers, kept as adapters in the application's change
// manager, and the closing of a batch of edits.
//
// Each registry has its own recursive lock, taken before the change manager's. A stop marks the adapter under
// the lock, so that no delivery calls the plug-in afterwards; taking it out of the change manager, which
// waits for its deliveries still running on other threads, and deleting it happen after the lock is
// released, since a callback on another thread may call this service meanwhile.
#include "veltra/ApiChangeManager.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "ApiChangeManagerState.h"
#include "ApiHandles.h"
#include "ApiLogFlags.h"
#include "ApiObserverAdapters.h"
#include "foundation/Log.h"
#include "services/AppServices.h"

namespace Veltra {

namespace {

// Released at exit without calling the adapters.
struct ItemObserverRegistry {
    std::recursive_mutex lock;
    std::map<const ApiChangeManager::Observer*, ApiNodeItemObserver*> adapters;

    ~ItemObserverRegistry() {
        for (const auto& entry : adapters) delete entry.second;
    }
};

struct TimeObserverRegistry {
    std::recursive_mutex lock;
    std::vector<ApiTimeObserver*> adapters;  // in registration order

    ~TimeObserverRegistry() {
        for (ApiTimeObserver* adapter : adapters) delete adapter;
    }
};

ItemObserverRegistry& itemObserverRegistry() {
    static ItemObserverRegistry observers;
    return observers;
}

TimeObserverRegistry& timeObserverRegistry() {
    static TimeObserverRegistry observers;
    return observers;
}

ChangeManager* serviceChangeManager(const char* what) {
    ChangeManager* changes = AppServices::changeManager();
    if (changes == nullptr) logError("There is no change manager to %s", what);
    return changes;
}

// Takes a stopped adapter out of the change manager, waiting for its calls on other threads, and deletes it.
void retireItemAdapter(ChangeManager* changes, ApiNodeItemObserver* adapter) {
    if (changes != nullptr) changes->stopObserving(adapter);
    DeliveredAdapter::retire(adapter);
}

void retireTimeAdapter(ChangeManager* changes, ApiTimeObserver* adapter) {
    if (changes != nullptr) changes->removeTimeObserver(adapter);
    DeliveredAdapter::retire(adapter);
}

}  // namespace

size_t apiItemObserverAdapterCount() {
    ItemObserverRegistry& observers = itemObserverRegistry();
    const std::lock_guard<std::recursive_mutex> lock(observers.lock);
    return observers.adapters.size();
}

size_t apiTimeObserverAdapterCount() {
    TimeObserverRegistry& observers = timeObserverRegistry();
    const std::lock_guard<std::recursive_mutex> lock(observers.lock);
    return observers.adapters.size();
}

void ApiChangeManager::observeApiItem(ApiItem& item, const Observer& observer, int32_t eventMask) {
    ChangeManager* changes = serviceChangeManager("observe items with");
    if (changes == nullptr) return;
    ItemObserverRegistry& observers = itemObserverRegistry();
    const std::lock_guard<std::recursive_mutex> lock(observers.lock);
    auto [entry, made] = observers.adapters.try_emplace(&observer, nullptr);
    if (made) entry->second = new ApiNodeItemObserver(observer);
    changes->observeItem(modelItem(&item), entry->second, static_cast<uint32_t>(eventMask), nullptr);
    // A refused item (a null handle) leaves a new adapter observing nothing: it is not kept.
    if (made && !changes->isObserving(entry->second)) {
        delete entry->second;
        observers.adapters.erase(entry);
    }
}

void ApiChangeManager::stopObserving(ApiItem& item, const Observer& observer) {
    ChangeManager* changes = AppServices::changeManager();
    ApiNodeItemObserver* done = nullptr;
    {
        ItemObserverRegistry& observers = itemObserverRegistry();
        const std::lock_guard<std::recursive_mutex> lock(observers.lock);
        auto entry = observers.adapters.find(&observer);
        if (entry == observers.adapters.end()) return;
        ApiNodeItemObserver* adapter = entry->second;
        if (changes != nullptr) changes->stopObservingItem(modelItem(&item), adapter);
        if (changes != nullptr && changes->isObserving(adapter)) return;
        adapter->stop();
        observers.adapters.erase(entry);
        done = adapter;
    }
    retireItemAdapter(changes, done);
}

void ApiChangeManager::stopObserving(const Observer& observer) {
    ChangeManager* changes = AppServices::changeManager();
    ApiNodeItemObserver* done = nullptr;
    {
        ItemObserverRegistry& observers = itemObserverRegistry();
        const std::lock_guard<std::recursive_mutex> lock(observers.lock);
        auto entry = observers.adapters.find(&observer);
        if (entry == observers.adapters.end()) return;
        done = entry->second;
        done->stop();
        observers.adapters.erase(entry);
    }
    retireItemAdapter(changes, done);
}

void ApiChangeManager::stopObserving() {
    ChangeManager* changes = AppServices::changeManager();
    std::vector<ApiNodeItemObserver*> done;
    {
        ItemObserverRegistry& observers = itemObserverRegistry();
        const std::lock_guard<std::recursive_mutex> lock(observers.lock);
        for (const auto& entry : observers.adapters) {
            entry.second->stop();
            done.push_back(entry.second);
        }
        observers.adapters.clear();
    }
    for (ApiNodeItemObserver* adapter : done) retireItemAdapter(changes, adapter);
}

void ApiChangeManager::update() {
    if (apiChangeMgr != 0) logPrefixFmt("apiChngMgr", "finishing update");
    if (ChangeManager* changes = serviceChangeManager("finish an update with")) changes->notifyUpdate();
}

void ApiChangeManager::addTimeObserver(const TimeObserver& observer) {
    ChangeManager* changes = serviceChangeManager("observe the time with");
    if (changes == nullptr) return;
    TimeObserverRegistry& observers = timeObserverRegistry();
    const std::lock_guard<std::recursive_mutex> lock(observers.lock);
    auto* adapter = new ApiTimeObserver(observer);
    observers.adapters.push_back(adapter);
    changes->addTimeObserver(adapter);
}

void ApiChangeManager::removeTimeObserver(const TimeObserver& observer) {
    ApiTimeObserver* done = nullptr;
    {
        TimeObserverRegistry& observers = timeObserverRegistry();
        const std::lock_guard<std::recursive_mutex> lock(observers.lock);
        auto it = std::find_if(observers.adapters.begin(), observers.adapters.end(),
                               [&](const ApiTimeObserver* adapter) { return adapter->record() == &observer; });
        if (it == observers.adapters.end()) {
            logError("Time observer '%p' was not found", static_cast<const void*>(&observer));
            return;
        }
        done = *it;
        done->stop();
        observers.adapters.erase(it);
    }
    retireTimeAdapter(AppServices::changeManager(), done);
}

void ApiChangeManager::stopObservingTime() {
    std::vector<ApiTimeObserver*> done;
    {
        TimeObserverRegistry& observers = timeObserverRegistry();
        const std::lock_guard<std::recursive_mutex> lock(observers.lock);
        for (ApiTimeObserver* adapter : observers.adapters) adapter->stop();
        done.swap(observers.adapters);
    }
    ChangeManager* changes = AppServices::changeManager();
    for (ApiTimeObserver* adapter : done) retireTimeAdapter(changes, adapter);
}

}  // namespace Veltra
