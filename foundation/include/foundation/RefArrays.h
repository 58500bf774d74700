// Reference-counted arrays: ConstRefArray (immutable, shared by any number of holders and threads),
// SourceArray (growable, filled by one thread while data is read or built), RefVector (compiled render
// data), and the copiers that make the owned string arrays of ConstRefArray<char const*>.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/RefCounter.h"

namespace juce {
class String;
}

// Each returns a new array of n pointers, each to a new character array holding a NUL-terminated copy of
// the source string (std::string: its length plus one characters; juce::String: its UTF-8 text), or null
// when the source is null or n is 0. Free the result with freeCStringArray.
char const** copyCStringArray(char const* const* source, uint64_t n);
char const** copyStdStringArray(std::string const* source, uint64_t n);
char const** copyJuceStringArray(juce::String const* source, uint64_t n);
// Frees every non-null string of the array, then the array.
void freeCStringArray(char const** strings, uint64_t n) noexcept;

// Tag of the ConstRefArray constructor that takes over a block made with new T[allocated].
struct AdoptBuffer {};
inline constexpr AdoptBuffer adoptBuffer{};

// An immutable shared array, filled once when it is made.
template <typename T>
class ConstRefArray : public RefCounter {
public:
    // Takes ownership of data (from new T[allocated], count <= allocated); a null block gives an empty array.
    ConstRefArray(AdoptBuffer, T* data, uint64_t count, uint64_t allocated) noexcept
        : mCount(data ? count : 0), mAllocated(data ? allocated : 0), mData(data) {}
    // Copies n values from source; a null source gives an empty array without a block.
    ConstRefArray(T const* source, uint64_t n) : mCount(source ? n : 0), mAllocated(mCount) {
        if (source && n > 0) {
            mData = new T[n];
            std::copy(source, source + n, mData);
        }
    }
    ConstRefArray(std::initializer_list<T> values) : ConstRefArray(values.begin(), values.size()) {}
    ConstRefArray(const ConstRefArray&) = delete;
    ConstRefArray& operator=(const ConstRefArray&) = delete;
    ~ConstRefArray() override { delete[] mData; }

    uint64_t size() const noexcept { return mCount; }
    bool empty() const noexcept { return mCount == 0; }
    T const* data() const noexcept { return mData; }
    T const& operator[](uint64_t i) const noexcept { return mData[i]; }
    T const* begin() const noexcept { return mData; }
    T const* end() const noexcept { return mData + mCount; }

private:
    uint64_t mCount;
    uint64_t mAllocated;
    T* mData = nullptr;
};

// Tag of the ConstRefArray<char const*> constructor that takes over the result of a copier.
struct AdoptStrings {};
inline constexpr AdoptStrings adoptStrings{};

// The string array: owns the pointer array and a copy of every string.
template <>
class ConstRefArray<char const*> : public RefCounter {
public:
    // Copies n strings (see copyCStringArray).
    ConstRefArray(char const* const* source, uint64_t n)
        : ConstRefArray(adoptStrings, copyCStringArray(source, n), n) {}
    // Takes ownership of strings, an array made by one of the copiers (null gives an empty array).
    ConstRefArray(AdoptStrings, char const** strings, uint64_t n) noexcept
        : mData(strings), mCount(strings ? n : 0), mAllocated(mCount) {}
    ConstRefArray(const ConstRefArray&) = delete;
    ConstRefArray& operator=(const ConstRefArray&) = delete;
    ~ConstRefArray() override { freeCStringArray(mData, mCount); }

    uint64_t size() const noexcept { return mCount; }
    bool empty() const noexcept { return mCount == 0; }
    char const* const* data() const noexcept { return mData; }
    char const* operator[](uint64_t i) const noexcept { return mData[i]; }
    char const* const* begin() const noexcept { return mData; }
    char const* const* end() const noexcept { return mData + mCount; }

private:
    char const** mData;
    uint64_t mCount;
    uint64_t mAllocated;
};

// A growable array used while data is read or built; changed only by the thread that builds it.
template <typename T>
class SourceArray : public RefCounter {
public:
    SourceArray() = default;
    explicit SourceArray(uint64_t count) { resize(count); }
    SourceArray(const SourceArray&) = delete;
    SourceArray& operator=(const SourceArray&) = delete;
    ~SourceArray() override { delete[] mData; }

    uint64_t size() const noexcept { return mCount; }
    uint64_t capacity() const noexcept { return mCapacity; }
    bool empty() const noexcept { return mCount == 0; }
    T* data() noexcept { return mData; }
    T const* data() const noexcept { return mData; }
    T& operator[](uint64_t i) noexcept { return mData[i]; }
    T const& operator[](uint64_t i) const noexcept { return mData[i]; }
    T* begin() noexcept { return mData; }
    T* end() noexcept { return mData + mCount; }
    T const* begin() const noexcept { return mData; }
    T const* end() const noexcept { return mData + mCount; }

    // Makes room for at least m elements: twice the old capacity (16 from none), or m when that is more.
    // Throws std::bad_alloc when m elements cannot be addressed or allocated.
    void reserve(uint64_t m) {
        if (m <= mCapacity) return;
        if (m > maxElements()) throw std::bad_alloc();
        uint64_t capacity = mCapacity == 0 ? 16 : (mCapacity > maxElements() / 2 ? maxElements() : mCapacity * 2);
        if (capacity < m) capacity = m;
        T* buffer = new T[capacity];
        std::copy(mData, mData + mCount, buffer);
        delete[] mData;
        mData = buffer;
        mCapacity = capacity;
    }
    // New elements are value-initialised.
    void resize(uint64_t count) {
        reserve(count);
        if (count > mCount) std::fill(mData + mCount, mData + count, T{});
        mCount = count;
    }
    // Grows to count elements without setting the new ones, for a caller that writes every one of them before
    // anything reads it: their pages are taken where they are written, on whichever threads write them.
    void resizeForOverwrite(uint64_t count) {
        static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T>);
        reserve(count);
        mCount = count;
    }
    void append(T const& value) {
        if (mCount == mCapacity) {
            T copy = value;  // value may live in the buffer about to be replaced
            reserve(mCount + 1);
            mData[mCount++] = copy;
        } else {
            mData[mCount++] = value;
        }
    }
    void append(T const* values, uint64_t n) {
        if (n == 0) return;
        if (n > maxElements() - mCount) throw std::bad_alloc();
        // values may live in the buffer about to be replaced
        const bool inside = mData && values >= mData && values < mData + mCount;
        const uint64_t offset = inside ? static_cast<uint64_t>(values - mData) : 0;
        reserve(mCount + n);
        if (inside) values = mData + offset;
        std::copy(values, values + n, mData + mCount);
        mCount += n;
    }
    void clear() noexcept { mCount = 0; }
    // Hands the block (from new T[capacity]) to the caller and leaves this array empty.
    T* releaseBuffer(uint64_t& count, uint64_t& capacity) noexcept {
        T* data = mData;
        count = mCount;
        capacity = mCapacity;
        mData = nullptr;
        mCount = mCapacity = 0;
        return data;
    }

private:
    static constexpr uint64_t maxElements() noexcept { return PTRDIFF_MAX / sizeof(T); }

    uint64_t mCount = 0;
    uint64_t mCapacity = 0;
    T* mData = nullptr;
};

// A shared array that takes over the source's block without copying; the source is left empty.
template <typename T>
RefPtr<ConstRefArray<T>> adoptSourceArray(SourceArray<T>& source) {
    uint64_t count = 0, capacity = 0;
    T* data = source.releaseBuffer(count, capacity);
    try {
        return makeRef<ConstRefArray<T>>(adoptBuffer, data, count, capacity);
    } catch (...) {
        delete[] data;
        throw;
    }
}

// A reference-counted vector holding compiled render data. Holders copy it before writing unless their
// reference is the only one (RefCounter::isUniquelyHeld).
template <typename T>
class RefVector : public RefCounter, public std::vector<T> {
public:
    using std::vector<T>::vector;
    RefVector() = default;
    explicit RefVector(const std::vector<T>& values) : std::vector<T>(values) {}
    explicit RefVector(std::vector<T>&& values) : std::vector<T>(std::move(values)) {}
};
