// Root of every reference-counted object, and RefPtr, the holder that adds and drops one reference.
//
// A new object starts with the count 0; each holder adds 1 when it takes a reference and drops 1 when it
// lets go. The holder whose drop takes the count from 1 to 0 deletes the object, on its own thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

class RefCounter {
public:
    RefCounter() noexcept : mRefCount(0) {}
    // A copy is a new object: it starts unreferenced.
    RefCounter(const RefCounter&) noexcept : mRefCount(0) {}
    RefCounter& operator=(const RefCounter&) noexcept { return *this; }
    virtual ~RefCounter() = default;

    void addRef() const noexcept { mRefCount.fetch_add(1, std::memory_order_seq_cst); }
    // Drops one reference; deletes the object when it was the last one.
    void releaseRef() const noexcept {
        if (mRefCount.fetch_sub(1, std::memory_order_seq_cst) == 1) delete this;
    }
    int32_t refCount() const noexcept { return mRefCount.load(std::memory_order_seq_cst); }
    // True when the caller's reference is the only one, so the object may be written in place.
    bool isUniquelyHeld() const noexcept { return refCount() == 1; }

private:
    mutable std::atomic<int32_t> mRefCount;
};

// Holds one reference to a RefCounter-derived object (or none).
template <typename T>
class RefPtr {
public:
    RefPtr() noexcept = default;
    RefPtr(std::nullptr_t) noexcept {}
    // Takes a new reference to object (null allowed).
    RefPtr(T* object) noexcept : mObject(object) {
        if (mObject) mObject->addRef();
    }
    RefPtr(const RefPtr& other) noexcept : RefPtr(other.mObject) {}
    RefPtr(RefPtr&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) noexcept : RefPtr(other.get()) {}
    ~RefPtr() {
        if (mObject) mObject->releaseRef();
    }

    RefPtr& operator=(const RefPtr& other) noexcept {
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* object) noexcept {
        RefPtr(object).swap(*this);
        return *this;
    }

    void reset() noexcept { RefPtr().swap(*this); }
    void swap(RefPtr& other) noexcept { std::swap(mObject, other.mObject); }

    T* get() const noexcept { return mObject; }
    T* operator->() const noexcept { return mObject; }
    T& operator*() const noexcept { return *mObject; }
    explicit operator bool() const noexcept { return mObject != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) noexcept { return a.mObject == b.mObject; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) noexcept { return a.mObject == nullptr; }

private:
    T* mObject = nullptr;
};

template <typename T, typename... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}
