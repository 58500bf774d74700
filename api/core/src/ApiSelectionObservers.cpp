// ApiSelectionManager's observers: an adapter per registration in the change manager, kept in a process-wide
// list. A removal takes the adapter out of the list, leaves the change manager (which waits for the other
// threads' calls of it) and is deleted once no delivery on this thread still runs it.
#include <algorithm>
#include <vector>

#include <juce_core/juce_core.h>

#include "ApiObserverAdapters.h"
#include "api/ApiPluginCalls.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "veltra/ApiSelectionManager.h"

namespace Veltra {

namespace {

class ApiSelectionObserver final : public SelectionObserver, public DeliveredAdapter {
public:
    explicit ApiSelectionObserver(const ApiSelectionManager::Observer& observer) : observer_(&observer) {}

    const ApiSelectionManager::Observer* record() const { return observer_; }

    void selectionChanged(bool activate) override {
        if (stopped()) return;
        const Delivery delivery(this);
        callPluginCode(observer_->callback, [&] { observer_->callback(activate, observer_->userData); });
    }

private:
    const ApiSelectionManager::Observer* observer_;
};

// Made before main runs; the adapters a plug-in never removed stay with the change manager until exit.
struct SelectionObserverList {
    juce::CriticalSection lock;
    std::vector<ApiSelectionObserver*> adapters;  // in registration order
};

SelectionObserverList& selectionObserverList() {
    static SelectionObserverList* observers = new SelectionObserverList();
    return *observers;
}

[[maybe_unused]] const SelectionObserverList& madeBeforeMain = selectionObserverList();

}  // namespace

void ApiSelectionManager::addSelectionObserver(Observer& observer) {
    ChangeManager* changes = AppServices::changeManager();
    if (changes == nullptr) {
        logError("There is no change manager to observe the selection");
        return;
    }
    SelectionObserverList& list = selectionObserverList();
    const juce::ScopedLock lock(list.lock);
    auto* adapter = new ApiSelectionObserver(observer);
    list.adapters.push_back(adapter);
    changes->addSelectionObserver(adapter);
}

void ApiSelectionManager::removeSelectionObserver(Observer& observer) {
    ApiSelectionObserver* adapter = nullptr;
    {
        SelectionObserverList& list = selectionObserverList();
        const juce::ScopedLock lock(list.lock);
        auto it = std::find_if(list.adapters.begin(), list.adapters.end(),
                               [&](const ApiSelectionObserver* a) { return a->record() == &observer; });
        if (it == list.adapters.end()) return;
        adapter = *it;
        list.adapters.erase(it);
    }
    adapter->stop();
    if (ChangeManager* changes = AppServices::changeManager()) changes->removeSelectionObserver(adapter);
    DeliveredAdapter::retire(adapter);
}

}  // namespace Veltra
