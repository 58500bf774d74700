#include "package/base/mThread.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

void mThread::run() {
    if (callback_) callback_(userData_);
}

void* mThread::trampoline(void* self) {
    static_cast<mThread*>(self)->run();
    return nullptr;
}

bool mThread::start() {
    if (started_) return true;
    if (pthread_create(&handle_, nullptr, &mThread::trampoline, this) != 0) return false;
    started_ = true;
    if (pending_) {
        pending_ = false;
        setPriority(pendingPriority_, pendingNonTimeshare_);
    }
    return true;
}

bool mThread::detach() { return started_ && pthread_detach(handle_) == 0; }

bool mThread::join() {
    if (!started_) return false;
    void* result = nullptr;
    if (pthread_join(handle_, &result) != 0) return false;
    exitValue_ = reinterpret_cast<intptr_t>(result);
    return true;
}

void mThread::setPriority(int32_t priority, bool nonTimeshare) {
    if (!started_) {
        pendingPriority_ = priority;
        pendingNonTimeshare_ = nonTimeshare;
        pending_ = true;
    }
    // Thread policies have no meaning here: nothing more to do for a running thread.
}

void mSleep(uint32_t ms) {
    if (ms == 0) {
        sched_yield();
        return;
    }
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

int32_t mProcessorCount() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int32_t>(n) : 1;
}

pthread_t mCurrentThread() { return pthread_self(); }
