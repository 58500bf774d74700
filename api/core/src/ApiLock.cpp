// ApiLock: a recursive mutex that knows its owner, so that a held lock is never freed.
#include <atomic>
#include <mutex>
#include <thread>
#include <type_traits>

#include "foundation/Log.h"
#include "veltra/ApiThread.h"

namespace Veltra {

static_assert(std::is_empty_v<ApiLock>, "a lock handle carries no data of its own");

namespace {

class OwnedRecursiveLock {
public:
    void enter() {
        mutex_.lock();
        noteEntry();
    }
    bool tryEnter() {
        if (!mutex_.try_lock()) return false;
        noteEntry();
        return true;
    }
    void exit() {
        if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
            logError("tried to exit a lock that the calling thread does not hold");
            return;
        }
        if (--entries_ == 0) owner_.store(std::thread::id(), std::memory_order_relaxed);
        mutex_.unlock();
    }
    // Nobody holds the lock, nor can take it any more without a handle.
    bool held() const { return owner_.load(std::memory_order_relaxed) != std::thread::id(); }

private:
    void noteEntry() {
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        ++entries_;
    }

    std::recursive_mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    // Changed only by the owner, under the mutex.
    unsigned entries_ = 0;
};

OwnedRecursiveLock& lockOf(const ApiLock* handle) {
    return *reinterpret_cast<OwnedRecursiveLock*>(const_cast<ApiLock*>(handle));
}

}  // namespace

ApiLock* ApiLock::create() { return reinterpret_cast<ApiLock*>(new OwnedRecursiveLock()); }

void ApiLock::destroy() {
    // A null handle comes in as this; the options of this library keep the test.
    ApiLock* self = this;
    if (self == nullptr) return;
    OwnedRecursiveLock* lock = &lockOf(self);
    if (lock->held()) {
        logError("tried to destroy a lock that a thread still holds; the lock stays allocated");
        return;
    }
    delete lock;
}

void ApiLock::enter() const { lockOf(this).enter(); }

bool ApiLock::tryEnter() const { return lockOf(this).tryEnter(); }

void ApiLock::exit() const { lockOf(this).exit(); }

}  // namespace Veltra
