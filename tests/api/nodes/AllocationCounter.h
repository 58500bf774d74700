// Counts the allocations through operator new that the calling thread makes while a counter is alive (the
// test program replaces the global operator new and delete for this).
#pragma once

#include <cstddef>

namespace Veltra::nodeapitest {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    size_t count() const;
};

}  // namespace Veltra::nodeapitest
