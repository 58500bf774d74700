// Thin wrappers around POSIX mutexes, semaphores and condition variables. Waits with a time limit take
// milliseconds; M_WAIT_FOREVER waits without a deadline.
#pragma once

#include <pthread.h>
#include <semaphore.h>

#include <cstdint>

#include "package/base/mString.h"

constexpr uint32_t M_WAIT_FOREVER = 0xFFFFFFFFu;

// A recursive mutex.
class mMutex {
public:
    mMutex();
    ~mMutex();
    mMutex(const mMutex&) = delete;
    mMutex& operator=(const mMutex&) = delete;

    void lock() { pthread_mutex_lock(&mutex_); }
    void unlock() { pthread_mutex_unlock(&mutex_); }
    bool tryLock() { return pthread_mutex_trylock(&mutex_) == 0; }
    pthread_mutex_t* native() { return &mutex_; }

private:
    pthread_mutex_t mutex_;
};

// A named system semaphore (created with mode 0600 when missing). Destroying it closes it; the name stays.
class mNamedSemaphore {
public:
    explicit mNamedSemaphore(const mString& name, unsigned initialValue = 0);
    ~mNamedSemaphore();
    mNamedSemaphore(const mNamedSemaphore&) = delete;
    mNamedSemaphore& operator=(const mNamedSemaphore&) = delete;

    bool isValid() const { return sem_ != SEM_FAILED; }
    bool post(int32_t n = 1);
    bool wait();
    bool tryWait();
    bool waitFor(uint32_t milliseconds);

private:
    sem_t* sem_;
};

// A named lock: a named semaphore starting at 1.
class mNamedLock {
public:
    explicit mNamedLock(const mString& name) : sem_(name, 1) {}
    bool isValid() const { return sem_.isValid(); }
    bool post() { return sem_.post(1); }
    bool wait() { return sem_.wait(); }
    bool tryWait() { return sem_.tryWait(); }

private:
    mNamedSemaphore sem_;
};

// A private counting semaphore starting at 0.
class mSemaphore {
public:
    mSemaphore();
    ~mSemaphore();
    mSemaphore(const mSemaphore&) = delete;
    mSemaphore& operator=(const mSemaphore&) = delete;

    bool post(int32_t n = 1);
    bool wait();
    bool waitFor(uint32_t milliseconds);

private:
    sem_t sem_;
    bool valid_;
};

// A manual-reset event: set wakes every waiter and stays set until reset.
class mEvent {
public:
    mEvent();
    ~mEvent();
    mEvent(const mEvent&) = delete;
    mEvent& operator=(const mEvent&) = delete;

    void set();
    void reset();
    void wait();
    // True when the event was set within the time.
    bool waitFor(uint32_t milliseconds);

private:
    int32_t signalled_ = 0;
    pthread_cond_t cond_;
    pthread_mutex_t mutex_;
};

class mCondition {
public:
    mCondition();
    ~mCondition();
    mCondition(const mCondition&) = delete;
    mCondition& operator=(const mCondition&) = delete;

    void signal() { pthread_cond_signal(&cond_); }
    void broadcast() { pthread_cond_broadcast(&cond_); }
    // The mutex must be held (once) by the caller.
    void wait(mMutex& mutex) { pthread_cond_wait(&cond_, mutex.native()); }

private:
    pthread_cond_t cond_;
};
