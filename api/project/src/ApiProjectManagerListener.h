// The project manager listener that stands for one plug-in observer: told of a replaced project, it calls
// the observer's callback with its user data (nothing when the callback is null).
#pragma once

#include "app/ApplicationProjectManager.h"
#include "api/ApiPluginCalls.h"
#include "veltra/ApiProjectManager.h"

namespace Veltra {

class ApiProjectManagerListener : public ProjectManagerListener {
public:
    explicit ApiProjectManagerListener(ApiProjectManager::Observer* observer) : observer_(observer) {}

    void projectChanged() override {
        callPluginCode(observer_->callback, [&] { observer_->callback(observer_->userData); });
    }

    ApiProjectManager::Observer* observer() const { return observer_; }

private:
    ApiProjectManager::Observer* observer_;
};

}  // namespace Veltra
