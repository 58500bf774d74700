// The out-of-core settings the device layer reads, backed by the local preferences node. Render threads read
// them while the message thread edits the node, so they never touch the node: they read a snapshot of its
// three values held in atomics, taken when the settings are attached and again after every evaluation of the
// node that the change manager reports (on the thread that changed the node).
#pragma once

#include <atomic>

#include "devices/OutOfCoreSettings.h"
#include "nodes/ChangeManager.h"

namespace Veltra {

class Node;

class PreferencesOutOfCoreSettings final : public OutOfCoreSettings, public NodeItemObserver {
public:
    PreferencesOutOfCoreSettings() = default;
    ~PreferencesOutOfCoreSettings();
    PreferencesOutOfCoreSettings(const PreferencesOutOfCoreSettings&) = delete;
    PreferencesOutOfCoreSettings& operator=(const PreferencesOutOfCoreSettings&) = delete;

    // Takes the node's values, observes the node's value changes and installs these settings in the device
    // layer (detaching from a node attached before). The node and the manager must stay until detach().
    void attach(ChangeManager& changes, Node& preferences);
    // Gives the device layer back its headless default (when these settings are the installed ones) and stops
    // observing; once it returns the node is no longer read. Nothing when not attached.
    void detach();
    bool attached() const { return preferences_ != nullptr; }

    bool outOfCoreEnabled() const override { return enabled_.load(); }
    float outOfCoreRamLimit() const override { return ramLimit_.load(); }
    float outOfCoreGpuHeadroom() const override { return gpuHeadroom_.load(); }

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

private:
    void takeValues();

    ChangeManager* changes_ = nullptr;
    Node* preferences_ = nullptr;
    std::atomic<bool> enabled_{false};
    std::atomic<float> ramLimit_{0.0f};
    std::atomic<float> gpuHeadroom_{0.0f};
};

}  // namespace Veltra
