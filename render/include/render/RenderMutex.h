// The one mutex type of the render core: recursive and priority-inheriting, and, in builds with the test suite,
// aware of its place in the render core's lock order so that an inversion fails at the moment it happens.
//
// Lock order (lowest level first): the consumer mutex on the message thread, the render target's main mutex,
// the pick mutex, then one of a settings object's mutex, a film's critical section, the request mutex or the
// compiler's mutex; a film's read-write lock comes after its critical section. Taking a lock whose level is not
// above every other render-core lock the thread holds is an inversion. Re-entering a held mutex is always fine.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Veltra {

enum class RenderLockLevel : uint8_t {
    CONSUMER = 10,
    MAIN = 20,
    PICK = 30,
    SETTINGS = 40,
    FILM_SECTION = 40,
    REQUEST = 40,
    COMPILER = 40,
    FILM_READ_WRITE = 45,
};

const char* renderLockLevelName(RenderLockLevel level);

class RenderMutex {
public:
    // The name appears in the message of an inversion.
    explicit RenderMutex(RenderLockLevel level, const char* name = "render mutex");
    ~RenderMutex();
    RenderMutex(const RenderMutex&) = delete;
    RenderMutex& operator=(const RenderMutex&) = delete;

    void lock();
    bool try_lock();
    void unlock();

    RenderLockLevel level() const { return level_; }
    const char* name() const { return name_; }

    // Whether lock-order checking is compiled in (builds with the test suite).
    static bool checksEnabled();
    // The render-core mutexes the calling thread holds, innermost last (one entry per mutex however often it
    // was re-entered); always empty when checks are compiled out.
    static std::vector<const RenderMutex*> heldByCurrentThread();
    static bool currentThreadHoldsAny() { return !heldByCurrentThread().empty(); }

    // Called on an inversion with its description; the default writes it as an error line and aborts. Returns
    // the previous handler; null restores the default.
    using ViolationHandler = void (*)(const std::string& description);
    static ViolationHandler setViolationHandler(ViolationHandler handler);

private:
    void noteAcquired();
    void noteReleased();

    pthread_mutex_t mutex_;
    RenderLockLevel level_;
    const char* name_;
};

// Holds a RenderMutex for one scope.
class RenderLock {
public:
    explicit RenderLock(RenderMutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~RenderLock() { mutex_.unlock(); }
    RenderLock(const RenderLock&) = delete;
    RenderLock& operator=(const RenderLock&) = delete;

private:
    RenderMutex& mutex_;
};

}  // namespace Veltra
