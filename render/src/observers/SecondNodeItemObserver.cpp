// Forwarding of the second observer's events to its owner and its unregistration.
#include "render/observers/SecondNodeItemObserver.h"

#include "services/AppServices.h"

namespace Veltra {

SecondNodeItemObserver::~SecondNodeItemObserver() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void SecondNodeItemObserver::onNodeItemChange(const ChangeEvent& event, void* userValue) {
    owner_->onNodeItemChange(event, userValue);
}

}  // namespace Veltra
