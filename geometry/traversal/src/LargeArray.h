// A fixed-size array of plain elements for the derived layout's large tables: not value-initialised (the
// builder writes every element, on all cores, so each page is first touched by the worker that fills it), and
// blocks of several megabytes are aligned to huge pages and advised for them.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "foundation/HugePages.h"

namespace traversal {

template <typename T>
class LargeArray {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);

public:
    LargeArray() = default;
    explicit LargeArray(size_t count) { allocate(count); }

    void allocate(size_t count) {
        const size_t bytes = count * sizeof(T);
        const size_t alignment = bytes >= 2 * Veltra::kHugePageBytes ? Veltra::kHugePageBytes : alignof(T);
        const size_t rounded = (bytes + alignment - 1) / alignment * alignment;
        void* block = count ? ::operator new(rounded, std::align_val_t(alignment)) : nullptr;
        if (block) Veltra::adviseHugePages(block, rounded);
        data_.reset(static_cast<T*>(block));
        data_.get_deleter().alignment = alignment;
        size_ = count;
    }

    // Keeps the first count elements (at most size()); the block stays, and pages past them that were never
    // written are never touched.
    void shrink(size_t count) { size_ = count < size_ ? count : size_; }

    T& operator[](size_t i) { return data_.get()[i]; }
    const T& operator[](size_t i) const { return data_.get()[i]; }
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    size_t size() const { return size_; }

private:
    struct Free {
        size_t alignment = alignof(T);
        void operator()(T* p) const { ::operator delete(static_cast<void*>(p), std::align_val_t(alignment)); }
    };
    std::unique_ptr<T, Free> data_;
    size_t size_ = 0;
};

}  // namespace traversal
