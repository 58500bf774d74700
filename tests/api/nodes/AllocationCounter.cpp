// The replaced global operator new and delete of the node facade tests, forwarding to malloc and free (which
// the sanitizers watch), and the per-thread count behind AllocationCounter.
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Sends the replaced operators through two helpers that add to a total while the flag is set; a
// counter object's constructor and destructor switch that flag. Both variables are per thread, so
// allocations on other threads don't show.
thread_local bool counting = false;
thread_local size_t allocations = 0;

void* allocate(size_t size) {
    if (counting) ++allocations;
    // malloc(0) may return null, which would look like a failed allocation, so an empty request
    // asks for one byte.
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}

void* allocateNothrow(size_t size) noexcept {
    if (counting) ++allocations;
    return std::malloc(size != 0 ? size : 1);
}

}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocateNothrow(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocateNothrow(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace Veltra::nodeapitest {

AllocationCounter::AllocationCounter() {
    // The total is shared by the thread's counters: a nested counter would restart it, and its end
    // would stop the counting for the outer one too.
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter() { counting = false; }

size_t AllocationCounter::count() const { return allocations; }

}  // namespace Veltra::nodeapitest
