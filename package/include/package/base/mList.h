// Lists of the container library: mList<T> (with sorted-map operations for mPair elements) and two
// plain pointer arrays.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "package/base/mString.h"

template <class A, class B>
struct mPair {
    A first{};
    B second{};
};

template <class T>
struct mIsPair : std::false_type {};
template <class A, class B>
struct mIsPair<mPair<A, B>> : std::true_type {};

// Key order of the sorted pair lists: byte order for strings, operator< otherwise.
inline int mKeyCompare(const mString& a, const mString& b) { return mStringCompare(a, b); }
template <class K>
int mKeyCompare(const K& a, const K& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A growable list whose capacity always exceeds its count: the slot at index count is an empty spare.
// Reading at an index above the count gives a shared default element.
template <class T>
class mList {
public:
    mList() { reserve(4); }
    explicit mList(bool allowDuplicates) : allowDuplicates_(allowDuplicates) { reserve(4); }
    mList(const mList& other) {
        reserve(other.capacity_ > 4 ? other.capacity_ - 1 : 4);
        for (uint64_t i = 0; i < other.count_; ++i) items_[i] = other.items_[i];
        count_ = other.count_;
        allowDuplicates_ = other.allowDuplicates_;
    }
    mList& operator=(const mList& other) {
        if (this != &other) {
            mList copy(other);
            swap(copy);
        }
        return *this;
    }
    virtual ~mList() { delete[] items_; }

    // Grows so that index n is a valid slot: to twice the capacity or n + 1, whichever is larger.
    virtual void reserve(uint64_t n) {
        if (n < capacity_) return;
        uint64_t newCapacity = capacity_ * 2 > n + 1 ? capacity_ * 2 : n + 1;
        T* fresh = new T[newCapacity]();
        for (uint64_t i = 0; i < count_; ++i) fresh[i] = std::move(items_[i]);
        delete[] items_;
        items_ = fresh;
        capacity_ = newCapacity;
    }

    uint64_t count() const { return count_; }
    uint64_t capacity() const { return capacity_; }
    bool allowsDuplicates() const { return allowDuplicates_; }
    T* items() { return items_; }
    const T* items() const { return items_; }

    const T& operator[](uint64_t index) const { return index <= count_ ? items_[index] : defaultElement(); }
    // Writable element; index must be below the count.
    T& at(uint64_t index) { return items_[index]; }

    void append(T value) { insertAt(count_, std::move(value)); }
    void insertAt(uint64_t position, T value) {
        if (position > count_) position = count_;
        reserve(count_ + 1);
        for (uint64_t i = count_; i > position; --i) items_[i] = std::move(items_[i - 1]);
        items_[position] = std::move(value);
        ++count_;
    }
    void removeAt(uint64_t position) {
        if (position >= count_) return;
        for (uint64_t i = position; i + 1 < count_; ++i) items_[i] = std::move(items_[i + 1]);
        --count_;
        items_[count_] = T{};
    }
    void clear() {
        for (uint64_t i = 0; i < count_; ++i) items_[i] = T{};
        count_ = 0;
    }

    static const T& defaultElement() {
        static const T element{};
        return element;
    }

    // Sorted-map operations for lists of mPair, ordered by the first element.

    // Lower bound of the key: the first position whose key is not below it.
    template <class K, class U = T>
        requires mIsPair<U>::value
    uint64_t lowerBound(const K& key) const {
        if (count_ == 0 || mKeyCompare(key, items_[0].first) <= 0) return 0;
        uint64_t low = 0, high = count_;
        while (low + 1 < high) {
            uint64_t mid = (low + high) / 2;
            if (mKeyCompare(key, items_[mid].first) <= 0)
                high = mid;
            else
                low = mid;
        }
        return low + 1;
    }

    template <class K, class U = T>
        requires mIsPair<U>::value
    auto* find(const K& key) {
        uint64_t pos = lowerBound(key);
        return pos < count_ && mKeyCompare(items_[pos].first, key) == 0 ? &items_[pos].second : nullptr;
    }
    template <class K, class U = T>
        requires mIsPair<U>::value
    const auto* find(const K& key) const {
        uint64_t pos = lowerBound(key);
        return pos < count_ && mKeyCompare(items_[pos].first, key) == 0 ? &items_[pos].second : nullptr;
    }

    // Replaces the value of a present key (unless duplicates are allowed), else inserts in key order.
    template <class K, class V, class U = T>
        requires mIsPair<U>::value
    void set(const K& key, V&& value) {
        // Keys that come in order go to the end without a search.
        uint64_t pos = count_ > 0 && mKeyCompare(key, items_[count_ - 1].first) > 0 ? count_ : lowerBound(key);
        if (!allowDuplicates_ && pos < count_ && mKeyCompare(items_[pos].first, key) == 0) {
            items_[pos].second = std::forward<V>(value);
            return;
        }
        T pair;
        pair.first = key;
        pair.second = std::forward<V>(value);
        insertAt(pos, std::move(pair));
    }

private:
    void swap(mList& other) {
        std::swap(items_, other.items_);
        std::swap(count_, other.count_);
        std::swap(capacity_, other.capacity_);
        std::swap(allowDuplicates_, other.allowDuplicates_);
    }

    T* items_ = nullptr;
    uint64_t count_ = 0;
    uint64_t capacity_ = 0;
    bool allowDuplicates_ = false;
};

// A plain pointer array: grows to twice its capacity plus 16; owns nothing.
template <class T>
class mPtrArray {
public:
    mPtrArray() = default;
    ~mPtrArray() { delete[] items_; }
    mPtrArray(const mPtrArray&) = delete;
    mPtrArray& operator=(const mPtrArray&) = delete;

    int32_t count() const { return count_; }
    T* operator[](int32_t index) const { return index >= 0 && index < count_ ? items_[index] : nullptr; }

    // Inserts at index, or at the end for -1 (or any index past the end).
    void insert(T* item, int32_t index = -1) {
        if (count_ >= capacity_) {
            int32_t newCapacity = capacity_ * 2 + 16;
            T** fresh = new T*[newCapacity]();
            for (int32_t i = 0; i < count_; ++i) fresh[i] = items_[i];
            delete[] items_;
            items_ = fresh;
            capacity_ = newCapacity;
        }
        if (index < 0 || index > count_) index = count_;
        for (int32_t i = count_; i > index; --i) items_[i] = items_[i - 1];
        items_[index] = item;
        ++count_;
    }
    void removeAt(int32_t index) {
        if (index < 0 || index >= count_) return;
        for (int32_t i = index; i + 1 < count_; ++i) items_[i] = items_[i + 1];
        --count_;
    }

private:
    T** items_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

// The pointer list of the memory stream and the logger: room for 8 at start, grows when count + 1 reaches
// the capacity; with ownsElements set, clear() and the destructor delete every element.
template <class T>
class mPtrList {
public:
    explicit mPtrList(bool ownsElements) : items_(new T*[8]()), capacity_(8), owns_(ownsElements) {}
    ~mPtrList() {
        clear();
        delete[] items_;
    }
    mPtrList(const mPtrList&) = delete;
    mPtrList& operator=(const mPtrList&) = delete;

    int64_t count() const { return count_; }
    T* operator[](int64_t index) const { return index >= 0 && index < count_ ? items_[index] : nullptr; }

    void append(T* item) {
        if (count_ + 1 >= capacity_) {
            int64_t newCapacity = capacity_ * 2 > count_ + 2 ? capacity_ * 2 : count_ + 2;
            T** fresh = new T*[newCapacity]();
            for (int64_t i = 0; i < count_; ++i) fresh[i] = items_[i];
            delete[] items_;
            items_ = fresh;
            capacity_ = newCapacity;
        }
        items_[count_++] = item;
    }
    void clear() {
        if (owns_)
            for (int64_t i = 0; i < count_; ++i) delete items_[i];
        count_ = 0;
    }

private:
    T** items_;
    int64_t count_ = 0;
    int64_t capacity_;
    bool owns_;
};
