// A thread object over POSIX threads, and free thread helpers.
#pragma once

#include <pthread.h>

#include <cstdint>

class mThread {
public:
    using Callback = void (*)(void* userData);

    mThread() = default;
    mThread(Callback callback, void* userData) : callback_(callback), userData_(userData) {}
    // Does not stop a running thread: join or detach it first.
    virtual ~mThread() = default;
    mThread(const mThread&) = delete;
    mThread& operator=(const mThread&) = delete;

    // Calls the callback with its user data; subclasses override it.
    virtual void run();

    // Does nothing when already started; false when the thread could not be created.
    bool start();
    bool detach();
    bool join();
    // Scheduling hints; kept until the thread starts. They have no effect on this platform.
    void setPriority(int32_t priority, bool nonTimeshare);

    bool isStarted() const { return started_; }
    pthread_t handle() const { return handle_; }
    int64_t exitValue() const { return exitValue_; }

private:
    static void* trampoline(void* self);

    pthread_t handle_{};
    bool started_ = false;
    int64_t exitValue_ = 0;
    int32_t pendingPriority_ = 0;
    bool pendingNonTimeshare_ = false;
    bool pending_ = false;
    Callback callback_ = nullptr;
    void* userData_ = nullptr;
};

// 0 yields the processor.
void mSleep(uint32_t milliseconds);
// Online processors; 1 when the system cannot tell.
int32_t mProcessorCount();
pthread_t mCurrentThread();
