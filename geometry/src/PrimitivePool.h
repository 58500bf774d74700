// A pool of zero-filled compiled primitives of one class, released as a whole when the mesh compile ends.
#pragma once

#include <boost/pool/pool.hpp>
#include <cstring>
#include <new>
#include <utility>

namespace geometry {

template <typename T>
class PrimitivePool {
public:
    PrimitivePool() : mPool(sizeof(T), 4096) {}
    template <typename... Arguments>
    T* make(Arguments&&... arguments) {
        void* memory = mPool.malloc();
        if (!memory) throw std::bad_alloc();
        std::memset(memory, 0, sizeof(T));
        return new (memory) T(std::forward<Arguments>(arguments)...);
    }

private:
    boost::pool<> mPool;
};

}  // namespace geometry
