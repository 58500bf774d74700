// The out-of-core settings backed by the local preferences: attaching, the snapshot and detaching.
#include "app/PreferencesOutOfCoreSettings.h"

#include "nodes/Node.h"

namespace Veltra {

PreferencesOutOfCoreSettings::~PreferencesOutOfCoreSettings() { detach(); }

void PreferencesOutOfCoreSettings::attach(ChangeManager& changes, Node& preferences) {
    detach();
    changes_ = &changes;
    preferences_ = &preferences;
    takeValues();
    changes.observeItem(&preferences, this, ITEM_VALUE_CHANGED, nullptr);
    setOutOfCoreSettings(this);
}

void PreferencesOutOfCoreSettings::detach() {
    if (preferences_ == nullptr) return;
    if (&outOfCoreSettings() == this) setOutOfCoreSettings(nullptr);
    // Waits for a delivery on another thread to end: afterwards the node is never read again.
    changes_->stopObserving(this);
    changes_ = nullptr;
    preferences_ = nullptr;
}

void PreferencesOutOfCoreSettings::onNodeItemChange(const ChangeEvent& event, void*) {
    if (preferences_ != nullptr && event.item == preferences_) takeValues();
}

void PreferencesOutOfCoreSettings::takeValues() {
    enabled_.store(preferences_->getAttributeValue<bool>(A_OUT_OF_CORE_ENABLED));
    ramLimit_.store(preferences_->getAttributeValue<float>(A_OUT_OF_CORE_RAM_LIMIT));
    gpuHeadroom_.store(preferences_->getAttributeValue<float>(A_OUT_OF_CORE_GPU_HEADROOM));
}

}  // namespace Veltra
