// Cancelable: a base that holds a pointer to the owner's cancel flag, so long computations can stop between
// steps. The flag is a plain bool owned by the caller; it is read and raised with atomic accesses, so another
// thread may set it while the computation runs.
#pragma once

class Cancelable {
public:
    explicit Cancelable(const bool* cancelFlag = nullptr) noexcept : mCancelFlag(cancelFlag) {}

    const bool* cancelFlag() const noexcept { return mCancelFlag; }
    void setCancelFlag(const bool* cancelFlag) noexcept { mCancelFlag = cancelFlag; }

    // True once the owner has raised its flag; false without a flag.
    bool isCanceled() const noexcept { return isRaised(mCancelFlag); }

    // Atomic read and write of a cancel flag, for owners and for computations that keep only the pointer.
    static bool isRaised(const bool* flag) noexcept { return flag && __atomic_load_n(flag, __ATOMIC_RELAXED); }
    static void raise(bool* flag) noexcept { __atomic_store_n(flag, true, __ATOMIC_RELAXED); }
    static void lower(bool* flag) noexcept { __atomic_store_n(flag, false, __ATOMIC_RELAXED); }

private:
    const bool* mCancelFlag;
};
