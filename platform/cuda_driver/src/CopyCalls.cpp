// Copies and clears between host memory, device memory and arrays, each range checked against the tracked
// allocations before a byte moves.
#include "DriverState.h"
#include "EntryPoints.h"

#include <cstring>
#include <mutex>

namespace cpudriver::entry {
namespace {

using SharedLock = std::shared_lock<std::shared_mutex>;

// The caller must already hold the driver's lock, because both the flag and the context lookup
// read shared state. The order decides the answer: before cuInit the result is 3 even though the
// thread has no context either.
CUresult requireCurrentContext(State& s) {
    if (!s.initialized) return cudaResult::notInitialized;
    return currentContext(s) ? cudaResult::success : cudaResult::invalidContext;
}

// The bytes at a device address when [address, address + bytes) lies in one device-reachable range; a range
// about to be written gets a new content stamp.
std::byte* deviceBytes(State& s, CUdeviceptr address, uint64_t bytes, bool written = false) {
    // Address 0 is refused before the lookup. Otherwise the whole span must fit one range, so two
    // adjacent allocations can't serve one request. The caller must hold the lock, and the stamp
    // is set only once the range is accepted, so a refused write leaves it alone.
    Range* range = address == 0 ? nullptr : findRange(s, uintptr_t(address), bytes, true);
    if (!range) return nullptr;
    if (written) markWritten(*range);
    return reinterpret_cast<std::byte*>(uintptr_t(address));
}

// a * b + c without overflow; false when it would overflow.
bool mulAdd(uint64_t a, uint64_t b, uint64_t c, uint64_t* result) {
    // With a = 2, b = 256 and c = 16 the result is 528. When this returns false, the result must
    // not be used: it is either untouched (the product overflowed) or holds the wrapped sum.
    uint64_t product;
    if (__builtin_mul_overflow(a, b, &product)) return false;
    return !__builtin_add_overflow(product, c, result);
}

// One side of a 2D copy, resolved to its first byte and row stride.
struct Side {
    // Row r of the copy starts at first + r * stride. The stride is the caller's pitch for host
    // and device memory and the array's own row size for arrays.
    std::byte* first = nullptr;
    uint64_t stride = 0;
};

// Width and height must be at least 1, since height - 1 below would wrap for 0; memcpy2D returns
// early for empty copies. The lock must be held for the range and array lookups.
CUresult resolveSide(State& s, int type, uint64_t x, uint64_t y, const void* host, CUdeviceptr device, CUarray array,
                     uint64_t pitch, uint64_t width, uint64_t height, bool written, Side* side) {
    switch (type) {
        case cudaMemoryType::host: {
            // The pitch matters between rows only, so a one-row copy may pass a pitch smaller than
            // its width, even 0. With more rows a short pitch would make them overlap.
            if (!host || (height > 1 && pitch < width)) return cudaResult::invalidValue;
            uint64_t offset;
            if (!mulAdd(y, pitch, x, &offset)) return cudaResult::invalidValue;
            side->first = const_cast<std::byte*>(static_cast<const std::byte*>(host)) + offset;
            side->stride = pitch;
            return cudaResult::success;
        }
        case cudaMemoryType::device: {
            if (height > 1 && pitch < width) return cudaResult::invalidValue;
            uint64_t offset, span;
            // The offset leads to the first byte and the span runs from there to the end of the
            // last row, which counts its width and not a full pitch. For x = 16, y = 2, pitch 256,
            // width 100 and height 3 the offset is 528 and the span 2 * 256 + 100 = 612. The third
            // test turns the offset into an absolute address and refuses one that wraps.
            if (!mulAdd(y, pitch, x, &offset) || !mulAdd(height - 1, pitch, width, &span) ||
                __builtin_add_overflow(uint64_t(device), offset, &offset))
                return cudaResult::invalidValue;
            // One lookup covers the full rectangle, including the gaps between rows, so no row
            // needs its own check later.
            side->first = deviceBytes(s, CUdeviceptr(offset), span, written);
            side->stride = pitch;
            return side->first ? cudaResult::success : cudaResult::invalidValue;
        }
        case cudaMemoryType::array: {
            Array* a = findArray(s, array);
            if (!a) return cudaResult::invalidHandle;
            // Each start is tested before it is subtracted, so the unsigned differences can't
            // wrap. In a row of 64 bytes, x = 48 leaves room for a width of 16, while 17 is
            // refused. The caller's pitch plays no part for arrays.
            if (x > a->rowBytes || width > a->rowBytes - x || y > a->rows || height > a->rows - y)
                return cudaResult::invalidValue;
            side->first = a->storage.get() + y * a->rowBytes + x;
            side->stride = a->rowBytes;
            return cudaResult::success;
        }
        default:
            return cudaResult::invalidValue;
    }
}

}  // namespace

// As in the other copies here, checks and address lookup happen under the lock, and the bytes move
// after it is released, so a long copy doesn't hold up other callers.
CUresult memcpyHtoD(CUdeviceptr destination, const void* source, size_t bytes) {
    State& s = state();
    std::byte* target;
    {
        SharedLock lock(s.mutex);
        if (CUresult r = requireCurrentContext(s)) return r;
        // A zero-byte copy succeeds before either pointer is looked at, but it still needs a
        // current context.
        if (bytes == 0) return cudaResult::success;
        // A null source skips the lookup, so a call that is going to fail doesn't mark the
        // destination as written.
        target = source ? deviceBytes(s, destination, bytes, true) : nullptr;
        if (!target) return cudaResult::invalidValue;
    }
    // Device addresses are plain host addresses, so source and destination may overlap; memmove
    // allows that where memcpy would not.
    std::memmove(target, source, bytes);
    return cudaResult::success;
}

CUresult memcpyDtoH(void* destination, CUdeviceptr source, size_t bytes) {
    State& s = state();
    const std::byte* from;
    {
        SharedLock lock(s.mutex);
        if (CUresult r = requireCurrentContext(s)) return r;
        if (bytes == 0) return cudaResult::success;
        from = deviceBytes(s, source, bytes);
        if (!destination || !from) return cudaResult::invalidValue;
    }
    std::memmove(destination, from, bytes);
    return cudaResult::success;
}

CUresult memcpyDtoD(CUdeviceptr destination, CUdeviceptr source, size_t bytes) {
    State& s = state();
    std::byte *target, *from;
    {
        SharedLock lock(s.mutex);
        if (CUresult r = requireCurrentContext(s)) return r;
        if (bytes == 0) return cudaResult::success;
        from = deviceBytes(s, source, bytes);
        // The destination is resolved only after the source has passed, so a bad source leaves the
        // destination's content stamp unchanged.
        target = from ? deviceBytes(s, destination, bytes, true) : nullptr;
        if (!target) return cudaResult::invalidValue;
    }
    std::memmove(target, from, bytes);
    return cudaResult::success;
}

// The offset counts bytes from the start of the array's storage and not within a row, so one copy
// may run on from the end of one row into the next.
CUresult memcpyHtoA(CUarray destination, size_t destinationOffset, const void* source, size_t bytes) {
    State& s = state();
    std::byte* target;
    {
        SharedLock lock(s.mutex);
        if (CUresult r = requireCurrentContext(s)) return r;
        Array* a = findArray(s, destination);
        if (!a) return cudaResult::invalidHandle;
        const uint64_t size = a->rowBytes * a->rows;
        // Comparing with size - destinationOffset avoids a sum that could overflow. An offset
        // equal to the size passes only with zero bytes. Unlike the linear copies, an empty copy
        // here still needs a valid array and a non-null source.
        if (!source || destinationOffset > size || bytes > size - destinationOffset) return cudaResult::invalidValue;
        target = a->storage.get() + destinationOffset;
    }
    if (bytes) std::memmove(target, source, bytes);
    return cudaResult::success;
}

CUresult memcpy2D(const CudaMemcpy2D* copy) {
    State& s = state();
    Side from, to;
    {
        SharedLock lock(s.mutex);
        if (CUresult r = requireCurrentContext(s)) return r;
        if (!copy) return cudaResult::invalidValue;
        const CudaMemcpy2D& c = *copy;
        // An empty region succeeds before memory types, pointers and pitches are examined, which
        // also keeps height - 1 in resolveSide from wrapping.
        if (c.widthInBytes == 0 || c.height == 0) return cudaResult::success;
        // The source goes first: if it is refused, the destination is never resolved and so never
        // stamped as written.
        if (CUresult r = resolveSide(s, c.srcMemoryType, c.srcXInBytes, c.srcY, c.srcHost, c.srcDevice, c.srcArray,
                                     c.srcPitch, c.widthInBytes, c.height, false, &from))
            return r;
        if (CUresult r = resolveSide(s, c.dstMemoryType, c.dstXInBytes, c.dstY, c.dstHost, c.dstDevice, c.dstArray,
                                     c.dstPitch, c.widthInBytes, c.height, true, &to))
            return r;
    }
    // The descriptor is read again here after the lock is released, so the caller must leave it
    // unchanged until the call returns. Both sides step by their own stride, which lets a padded
    // buffer be packed into a tight one.
    for (size_t row = 0; row < copy->height; ++row)
        std::memmove(to.first + row * to.stride, from.first + row * from.stride, copy->widthInBytes);
    return cudaResult::success;
}

CUresult memsetD8(CUdeviceptr destination, unsigned char value, size_t bytes) {
    State& s = state();
    std::byte* target;
    {
        SharedLock lock(s.mutex);
        if (CUresult r = requireCurrentContext(s)) return r;
        if (bytes == 0) return cudaResult::success;
        target = deviceBytes(s, destination, bytes, true);
        if (!target) return cudaResult::invalidValue;
    }
    std::memset(target, value, bytes);
    return cudaResult::success;
}

CUresult memsetD2D8(CUdeviceptr destination, size_t pitch, unsigned char value, size_t widthInBytes, size_t height) {
    State& s = state();
    std::byte* target;
    {
        SharedLock lock(s.mutex);
        if (CUresult r = requireCurrentContext(s)) return r;
        if (widthInBytes == 0 || height == 0) return cudaResult::success;
        uint64_t span;
        // The span ends with the last row's width: pitch 512, width 300 and height 4 give 3 * 512
        // + 300 = 1836 bytes. A clear may therefore end exactly at the end of an allocation whose
        // last row has no padding.
        if ((height > 1 && pitch < widthInBytes) || !mulAdd(height - 1, pitch, widthInBytes, &span))
            return cudaResult::invalidValue;
        target = deviceBytes(s, destination, span, true);
        if (!target) return cudaResult::invalidValue;
    }
    // Rows are cleared one at a time so that the bytes between the width and the pitch keep their
    // content.
    for (size_t row = 0; row < height; ++row) std::memset(target + row * pitch, value, widthInBytes);
    return cudaResult::success;
}

}  // namespace cpudriver::entry
