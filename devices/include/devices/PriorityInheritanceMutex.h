// A recursive mutex with priority inheritance, for the process-wide locks of the device layer that render
// threads of every device take. Usable with std::lock_guard and std::unique_lock.
#pragma once

#include <pthread.h>

namespace Veltra {

class PriorityInheritanceMutex {
public:
    PriorityInheritanceMutex();
    ~PriorityInheritanceMutex();
    PriorityInheritanceMutex(const PriorityInheritanceMutex&) = delete;
    PriorityInheritanceMutex& operator=(const PriorityInheritanceMutex&) = delete;

    void lock();
    void unlock();

private:
    pthread_mutex_t mutex_;
};

}  // namespace Veltra
