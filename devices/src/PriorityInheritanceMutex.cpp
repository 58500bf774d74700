// The recursive priority-inheritance mutex over pthreads.
#include "devices/PriorityInheritanceMutex.h"

namespace Veltra {

// Wraps a pthread mutex that its owning thread may lock again, with one unlock due per lock, and
// that raises the owner to the priority of its highest waiter.
PriorityInheritanceMutex::PriorityInheritanceMutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&mutex_, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

// No thread may still hold the mutex here.
PriorityInheritanceMutex::~PriorityInheritanceMutex() { pthread_mutex_destroy(&mutex_); }

void PriorityInheritanceMutex::lock() { pthread_mutex_lock(&mutex_); }

void PriorityInheritanceMutex::unlock() { pthread_mutex_unlock(&mutex_); }

}  // namespace Veltra
