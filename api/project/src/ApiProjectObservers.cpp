// The observer registry and its dispatcher.
#include "ApiProjectObservers.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "ApiProjectManagerListener.h"

namespace Veltra::apiproject {

namespace {

class Dispatcher;

struct Registry {
    std::recursive_mutex mutex;
    std::vector<ApiProjectManagerListener*> listeners;
    // Removed during a walk, deleted after it.
    std::vector<ApiProjectManagerListener*> removed;
    int walks = 0;
    // The project manager the dispatcher is registered with, while there are listeners.
    ApplicationProjectManager* manager = nullptr;
};

// Lives until process exit; the listeners of observers never removed stay with it.
Registry& registry() {
    static Registry* instance = new Registry();
    return *instance;
}

bool isRemoved(const Registry& registry, const ApiProjectManagerListener* listener) {
    return std::find(registry.removed.begin(), registry.removed.end(), listener) != registry.removed.end();
}

class Dispatcher : public ProjectManagerListener {
public:
    void projectChanged() override {
        Registry& r = registry();
        std::vector<ApiProjectManagerListener*> copy;
        {
            std::lock_guard lock(r.mutex);
            copy = r.listeners;
            ++r.walks;
        }
        for (ApiProjectManagerListener* listener : copy) {
            bool live;
            {
                std::lock_guard lock(r.mutex);
                live = !isRemoved(r, listener);
            }
            // No lock while the plug-in's code runs.
            if (live) listener->projectChanged();
        }
        std::lock_guard lock(r.mutex);
        if (--r.walks == 0) {
            for (ApiProjectManagerListener* listener : r.removed) delete listener;
            r.removed.clear();
            detachWhenUnused(r);
        }
    }

    // Leaves the project manager once no observer is left (never during a walk).
    static void detachWhenUnused(Registry& r);
};

Dispatcher& dispatcher() {
    static Dispatcher* instance = new Dispatcher();
    return *instance;
}

void Dispatcher::detachWhenUnused(Registry& r) {
    if (r.listeners.empty() && r.walks == 0 && r.manager != nullptr) {
        r.manager->removeListener(&dispatcher());
        r.manager = nullptr;
    }
}

}  // namespace

void addObserver(ApplicationProjectManager* manager, ApiProjectManager::Observer* observer) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // A manager left behind (replaced while observers were registered) is not touched: it may be gone.
    if (manager != nullptr && r.manager != manager) {
        manager->addListener(&dispatcher());
        r.manager = manager;
    }
    r.listeners.push_back(new ApiProjectManagerListener(observer));
}

bool removeObserver(ApiProjectManager::Observer* observer) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = std::find_if(r.listeners.begin(), r.listeners.end(),
                              [observer](const ApiProjectManagerListener* l) { return l->observer() == observer; });
    if (found == r.listeners.end()) return false;
    ApiProjectManagerListener* listener = *found;
    r.listeners.erase(found);
    if (r.walks > 0) {
        r.removed.push_back(listener);
    } else {
        delete listener;
        Dispatcher::detachWhenUnused(r);
    }
    return true;
}

}  // namespace Veltra::apiproject
