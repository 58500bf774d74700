// The render core's recursive, priority-inheriting mutex and its lock-order check.
#include "render/RenderMutex.h"

#include <atomic>
#include <cstdlib>

#include "foundation/Log.h"

namespace Veltra {

namespace {

// Wraps a recursive pthread mutex and, when VELTRA_LOCK_ORDER_CHECKS is defined, keeps a
// per-thread list of held mutexes with their nesting depth. lock() checks the new mutex's level
// against that list before it blocks, then records it; unlock() takes the record back. Violations
// go to a process-wide handler that can be swapped at run time. Without the define the list does
// not exist and the mutex just locks.
struct HeldLock {
    const RenderMutex* mutex;
    uint32_t depth;
};

#ifdef VELTRA_LOCK_ORDER_CHECKS
thread_local std::vector<HeldLock> heldLocks;
#endif

[[maybe_unused]] void defaultViolationHandler(const std::string& description) {
    logErrorFmt("%s", description.c_str());
    std::abort();
}

// Shared by all threads, hence atomic; null selects defaultViolationHandler, which logs and
// aborts.
std::atomic<RenderMutex::ViolationHandler> violationHandler{nullptr};

}  // namespace

const char* renderLockLevelName(RenderLockLevel level) {
    switch (level) {
        case RenderLockLevel::CONSUMER: return "consumer";
        case RenderLockLevel::MAIN: return "main";
        case RenderLockLevel::PICK: return "pick";
        case RenderLockLevel::SETTINGS: return "settings/film/request/compiler";
        case RenderLockLevel::FILM_READ_WRITE: return "film read-write";
    }
    return "unknown";
}

RenderMutex::RenderMutex(RenderLockLevel level, const char* name) : level_(level), name_(name) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    // Priority inheritance lifts a low-priority holder while a higher-priority thread waits for
    // it.
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&mutex_, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

RenderMutex::~RenderMutex() { pthread_mutex_destroy(&mutex_); }

void RenderMutex::lock() {
#ifdef VELTRA_LOCK_ORDER_CHECKS
    // Checked before blocking, so that an inversion is reported even when it would deadlock.
    bool reentry = false;
    // Taking a mutex this thread already holds cannot block, so re-entry skips the level check.
    for (const HeldLock& held : heldLocks) reentry |= held.mutex == this;
    if (!reentry) {
        for (const HeldLock& held : heldLocks) {
            // Levels must strictly rise, so a second mutex of an equal level is a violation too.
            if (static_cast<int>(held.mutex->level()) >= static_cast<int>(level_)) {
                std::string description = std::string("lock order inversion: taking ") + name_ + " (" +
                                          renderLockLevelName(level_) + ") while holding " + held.mutex->name() +
                                          " (" + renderLockLevelName(held.mutex->level()) + ")";
                ViolationHandler handler = violationHandler.load();
                (handler != nullptr ? handler : defaultViolationHandler)(description);
                // One report per lock() is enough; if the handler returns, the mutex is still
                // taken below.
                break;
            }
        }
    }
#endif
    pthread_mutex_lock(&mutex_);
    noteAcquired();
}

// Makes no order check, as a failed try does not wait; a success is recorded and so counts in
// later checks.
bool RenderMutex::try_lock() {
    if (pthread_mutex_trylock(&mutex_) != 0) return false;
    noteAcquired();
    return true;
}

void RenderMutex::unlock() {
    // The record goes first, so that the pthread unlock is the last use of this object.
    noteReleased();
    pthread_mutex_unlock(&mutex_);
}

void RenderMutex::noteAcquired() {
#ifdef VELTRA_LOCK_ORDER_CHECKS
    for (HeldLock& held : heldLocks) {
        if (held.mutex == this) {
            ++held.depth;
            return;
        }
    }
    heldLocks.push_back({this, 1});
#endif
}

void RenderMutex::noteReleased() {
#ifdef VELTRA_LOCK_ORDER_CHECKS
    for (auto it = heldLocks.begin(); it != heldLocks.end(); ++it) {
        if (it->mutex == this) {
            // The erase invalidates the iterator, so the loop must end here.
            if (--it->depth == 0) heldLocks.erase(it);
            return;
        }
    }
#endif
}

bool RenderMutex::checksEnabled() {
#ifdef VELTRA_LOCK_ORDER_CHECKS
    return true;
#else
    return false;
#endif
}

std::vector<const RenderMutex*> RenderMutex::heldByCurrentThread() {
    std::vector<const RenderMutex*> result;
#ifdef VELTRA_LOCK_ORDER_CHECKS
    for (const HeldLock& held : heldLocks) result.push_back(held.mutex);
#endif
    return result;
}

RenderMutex::ViolationHandler RenderMutex::setViolationHandler(ViolationHandler handler) {
    // Returns the handler that was set before, so a caller can put it back.
    return violationHandler.exchange(handler);
}

}  // namespace Veltra
