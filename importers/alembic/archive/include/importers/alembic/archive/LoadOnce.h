// Runs a reader's loading step once, for any number of threads. Unlike std::call_once it is certain to let a
// step that threw be run again by the next caller (the sanitizers' once interceptors wait forever instead),
// which the quiet error policy relies on.
#pragma once

#include <atomic>
#include <mutex>

namespace Veltra::abc::detail {

class LoadOnce {
public:
    template <typename F>
    void run(F&& load) {
        if (mDone.load(std::memory_order_acquire)) return;
        std::lock_guard<std::mutex> lock(mLock);
        if (mDone.load(std::memory_order_relaxed)) return;
        load();
        mDone.store(true, std::memory_order_release);
    }

private:
    std::mutex mLock;
    std::atomic<bool> mDone{false};
};

}  // namespace Veltra::abc::detail
