// The adapters that stand for a plug-in's observer records in the node model's change manager: each turns
// the model's notification into the API's event record and calls the plug-in's function.
//
// An adapter is stopped (it calls the plug-in no more) before it leaves the change manager, and retired
// afterwards: deleted at once, or, when the retiring thread is inside one of the adapter's own deliveries
// (a plug-in that stops itself from its callback), when the outermost of those deliveries returns.
#pragma once

#include <atomic>

#include "nodes/ChangeManager.h"
#include "veltra/ApiChangeManager.h"

namespace Veltra {

class DeliveredAdapter {
public:
    virtual ~DeliveredAdapter() = default;
    DeliveredAdapter(const DeliveredAdapter&) = delete;
    DeliveredAdapter& operator=(const DeliveredAdapter&) = delete;

    // No delivery that starts afterwards calls the plug-in.
    void stop() { stopped_.store(true, std::memory_order_release); }
    // Deletes the adapter, now or at the end of this thread's delivery to it. The change manager must no
    // longer hold it, nor any other thread be inside a call of it.
    static void retire(DeliveredAdapter* adapter);

protected:
    DeliveredAdapter() = default;
    bool stopped() const { return stopped_.load(std::memory_order_acquire); }

    // One delivery on this thread, from the check of the stop flag until the plug-in's function returned.
    class Delivery {
    public:
        explicit Delivery(DeliveredAdapter* adapter);
        ~Delivery();
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;

    private:
        friend class DeliveredAdapter;
        DeliveredAdapter* adapter_;
        const Delivery* outer_;
    };

private:
    static bool deliveringOnThisThread(const DeliveredAdapter* adapter);

    std::atomic<bool> stopped_{false};
    std::atomic<bool> retired_{false};
};

class ApiNodeItemObserver final : public NodeItemObserver, public DeliveredAdapter {
public:
    explicit ApiNodeItemObserver(const ApiChangeManager::Observer& observer) : observer_(&observer) {}

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

private:
    const ApiChangeManager::Observer* observer_;
};

class ApiTimeObserver final : public TimeObserver, public DeliveredAdapter {
public:
    explicit ApiTimeObserver(const ApiChangeManager::TimeObserver& observer) : observer_(&observer) {}

    const ApiChangeManager::TimeObserver* record() const { return observer_; }
    void onTimeChanged(const TimeChangeEvent& event) override;

private:
    const ApiChangeManager::TimeObserver* observer_;
};

}  // namespace Veltra
