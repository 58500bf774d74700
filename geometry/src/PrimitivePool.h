// A pool of zero-filled compiled primitives of one class, released as a whole when the mesh compile ends: slots
// handed out in order from large blocks (the first as large as a count reserved ahead, when one is; each later
// one twice the one before), blocks of megabytes advised for huge pages. Only the slots handed out are
// written, so only their pages are taken.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "foundation/HugePages.h"

namespace geometry {

template <typename T>
class PrimitivePool {
public:
    PrimitivePool() = default;
    PrimitivePool(const PrimitivePool&) = delete;
    PrimitivePool& operator=(const PrimitivePool&) = delete;
    ~PrimitivePool() {
        for (const Block& block : blocks_) ::operator delete(block.memory, std::align_val_t(block.alignment));
    }

    // The next block holds at least count slots; made now when the current one is used up (or none is made).
    void reserve(size_t count) {
        nextBlock_ = std::max(nextBlock_, count);
        if (next_ == end_) grow();
    }

    // The current block's slots not yet handed out, as bytes (nothing before the first make or reserve).
    void* unusedBegin() const { return next_; }
    size_t unusedBytes() const { return static_cast<size_t>(end_ - next_); }

    template <typename... Arguments>
    T* make(Arguments&&... arguments) {
        if (next_ == end_) grow();
        unsigned char* memory = next_;
        next_ += sizeof(T);
        return construct(memory, std::forward<Arguments>(arguments)...);
    }

    // Hands out count slots side by side, to be made with makeAt (on any threads). When the current block has
    // fewer left, its rest stays unused and the next block holds at least count.
    void* takeRun(size_t count) {
        if (count > static_cast<size_t>(end_ - next_) / sizeof(T)) {
            nextBlock_ = std::max(nextBlock_, count);
            grow();
        }
        unsigned char* memory = next_;
        next_ += count * sizeof(T);
        return memory;
    }
    // Makes a primitive, zero-filled first, in slot index of a run.
    template <typename... Arguments>
    static T* makeAt(void* run, size_t index, Arguments&&... arguments) {
        return construct(static_cast<unsigned char*>(run) + index * sizeof(T), std::forward<Arguments>(arguments)...);
    }

private:
    template <typename... Arguments>
    static T* construct(unsigned char* memory, Arguments&&... arguments) {
        std::memset(memory, 0, sizeof(T));
        return new (memory) T(std::forward<Arguments>(arguments)...);
    }

    struct Block {
        void* memory;
        size_t alignment;
    };

    void grow() {
        const size_t bytes = nextBlock_ * sizeof(T);
        const size_t alignment =
            bytes >= 2 * Veltra::kHugePageBytes ? Veltra::kHugePageBytes : std::max(alignof(T), size_t(64));
        blocks_.reserve(blocks_.size() + 1);
        void* memory = ::operator new(bytes, std::align_val_t(alignment));
        blocks_.push_back({memory, alignment});
        Veltra::adviseHugePages(memory, bytes);
        next_ = static_cast<unsigned char*>(memory);
        end_ = next_ + bytes;
        nextBlock_ *= 2;  // as the pool grows, fewer and larger blocks
    }

    std::vector<Block> blocks_;
    unsigned char* next_ = nullptr;
    unsigned char* end_ = nullptr;
    size_t nextBlock_ = 4096;
};

}  // namespace geometry
