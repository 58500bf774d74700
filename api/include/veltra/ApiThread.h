// Threads and locks for plug-ins. A thread handle is the thread object itself: create makes it unstarted,
// destroy asks it to stop and waits until its function has returned. Threads are never killed: stopThread
// that times out logs an error and answers false, and the thread ends when its function returns. A lock is
// recursive (its owner enters it again and exits once per entry); destroy of a lock another thread holds
// logs an error and leaves it allocated.
#ifndef VELTRA_API_THREAD_H
#define VELTRA_API_THREAD_H

#include "veltra/ApiTypes.h"

namespace Veltra {

class VELTRA_API ApiThread {
public:
    ApiThread() = delete;
    ApiThread(const ApiThread&) = delete;
    ApiThread& operator=(const ApiThread&) = delete;
    ~ApiThread() = delete;

    // Named "module thread" when name is null; function(userData) runs once per start.
    static ApiThread* create(const char* name, void (*function)(void*), void* userData);
    // Stops the thread, waiting without limit, and frees it; a null handle does nothing.
    void destroy();

    // Nothing happens while the thread runs.
    void startThread();
    // Sets the exit request, wakes wait and waits up to timeoutMs (-1: without limit, 0: not at all); false
    // when the thread still runs afterwards.
    bool stopThread(int timeoutMs);
    bool isThreadRunning() const;
    void signalThreadShouldExit();
    bool threadShouldExit() const;
    // True when the thread ended within timeoutMs (-1: without limit).
    bool waitForThreadToExit(int timeoutMs) const;
    // Blocks until notify or the timeout (-1: without limit); true when notified. A notify nobody waited
    // for releases the next wait at once; one notify releases one wait.
    bool wait(int timeoutMs) const;
    void notify() const;

    static void sleep(int milliseconds);
    static void yield();
    // Runs function(argument) on the message thread and waits for its result; null without calling it when
    // the message loop takes no more calls.
    static void* callFunctionOnMessageThread(void* (*function)(void*), void* argument);
    static bool isThisTheMessageThread();
};

class VELTRA_API ApiLock {
public:
    ApiLock() = delete;
    ApiLock(const ApiLock&) = delete;
    ApiLock& operator=(const ApiLock&) = delete;
    ~ApiLock() = delete;

    static ApiLock* create();
    // A null handle does nothing.
    void destroy();
    void enter() const;
    bool tryEnter() const;
    // Releases one entry of the calling thread.
    void exit() const;
};

}  // namespace Veltra

#endif  // VELTRA_API_THREAD_H
