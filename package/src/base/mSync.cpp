#include "package/base/mSync.h"

#include <fcntl.h>

#include <cerrno>
#include <ctime>

namespace {

timespec deadlineAfter(clockid_t clock, uint32_t ms) {
    timespec t;
    clock_gettime(clock, &t);
    t.tv_sec += ms / 1000;
    t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

bool semWait(sem_t* sem) {
    int r;
    do {
        r = sem_wait(sem);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool semTryWait(sem_t* sem) {
    int r;
    do {
        r = sem_trywait(sem);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool semWaitFor(sem_t* sem, uint32_t ms) {
    if (ms == M_WAIT_FOREVER) return semWait(sem);
    if (semTryWait(sem)) return true;
    timespec deadline = deadlineAfter(CLOCK_REALTIME, ms);
    int r;
    do {
        r = sem_timedwait(sem, &deadline);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool semPost(sem_t* sem, int32_t n) {
    bool ok = true;
    for (int32_t i = 0; i < n; ++i) ok = sem_post(sem) == 0 && ok;
    return ok;
}

}  // namespace

mMutex::mMutex() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex_, &attr);
    pthread_mutexattr_destroy(&attr);
}

mMutex::~mMutex() { pthread_mutex_destroy(&mutex_); }

mNamedSemaphore::mNamedSemaphore(const mString& name, unsigned initialValue)
    : sem_(sem_open(name.c_str(), O_CREAT, 0600, initialValue)) {}

mNamedSemaphore::~mNamedSemaphore() {
    if (sem_ != SEM_FAILED) sem_close(sem_);
}

bool mNamedSemaphore::post(int32_t n) { return isValid() && semPost(sem_, n); }
bool mNamedSemaphore::wait() { return isValid() && semWait(sem_); }
bool mNamedSemaphore::tryWait() { return isValid() && semTryWait(sem_); }
bool mNamedSemaphore::waitFor(uint32_t ms) { return isValid() && semWaitFor(sem_, ms); }

mSemaphore::mSemaphore() : valid_(sem_init(&sem_, 0, 0) == 0) {}

mSemaphore::~mSemaphore() {
    if (valid_) sem_destroy(&sem_);
}

bool mSemaphore::post(int32_t n) { return valid_ && semPost(&sem_, n); }
bool mSemaphore::wait() { return valid_ && semWait(&sem_); }
bool mSemaphore::waitFor(uint32_t ms) { return valid_ && semWaitFor(&sem_, ms); }

mEvent::mEvent() {
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&cond_, &attr);
    pthread_condattr_destroy(&attr);
    pthread_mutex_init(&mutex_, nullptr);
}

mEvent::~mEvent() {
    pthread_cond_destroy(&cond_);
    pthread_mutex_destroy(&mutex_);
}

void mEvent::set() {
    pthread_mutex_lock(&mutex_);
    signalled_ = 1;
    pthread_cond_broadcast(&cond_);
    pthread_mutex_unlock(&mutex_);
}

void mEvent::reset() {
    pthread_mutex_lock(&mutex_);
    signalled_ = 0;
    pthread_mutex_unlock(&mutex_);
}

void mEvent::wait() {
    pthread_mutex_lock(&mutex_);
    while (!signalled_) pthread_cond_wait(&cond_, &mutex_);
    pthread_mutex_unlock(&mutex_);
}

bool mEvent::waitFor(uint32_t ms) {
    if (ms == M_WAIT_FOREVER) {
        wait();
        return true;
    }
    timespec deadline = deadlineAfter(CLOCK_MONOTONIC, ms);
    pthread_mutex_lock(&mutex_);
    int r = 0;
    while (!signalled_ && r != ETIMEDOUT) r = pthread_cond_timedwait(&cond_, &mutex_, &deadline);
    bool result = signalled_ != 0;
    pthread_mutex_unlock(&mutex_);
    return result;
}

mCondition::mCondition() { pthread_cond_init(&cond_, nullptr); }

mCondition::~mCondition() { pthread_cond_destroy(&cond_); }
