// Zeroed memory for the codec's big tables (ring, position rings, match finder trees). They are mapped
// fresh, so untouched pages cost nothing, and backed by huge pages where the system allows it: the
// codecs touch these tables at random, and small pages would miss the address translation cache on
// nearly every access.
#pragma once

#include <cstddef>
#include <new>

// Zeroed memory of the given size, aligned for any type, or null when the system refuses it.
void* mLargeTableAlloc(size_t bytes);
// Frees memory of mLargeTableAlloc; null is ignored.
void mLargeTableFree(void* table);

template <class T>
T* mLargeTableArray(size_t count) {
    T* p = static_cast<T*>(mLargeTableAlloc(count * sizeof(T)));
    if (!p) throw std::bad_alloc();
    return p;
}

struct mLargeTableDeleter {
    void operator()(void* p) const { mLargeTableFree(p); }
};
