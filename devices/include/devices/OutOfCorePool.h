// The process-wide out-of-core pool: image pixels that stay in host memory, page-locked and mapped once for
// every device through a context of the pool's own, and counted against the out-of-core RAM limit.
#pragma once

#include <cstdint>

#include "cuda_driver/DriverApi.h"
#include "foundation/RefCounter.h"

namespace Veltra {

// Image pixels that may be placed out of core: their host address and size in bytes.
class OutOfCoreImageData : public RefCounter {
public:
    virtual const void* hostAddress() const = 0;
    virtual uint64_t byteSize() const = 0;
};

// A counted reference to registered image data; empty when the image is not out of core.
class OutOfCoreRef {
public:
    OutOfCoreRef() = default;
    explicit OutOfCoreRef(RefPtr<OutOfCoreImageData> data) : data_(std::move(data)) {}

    void makeEmpty() { data_.reset(); }
    bool isSet() const { return static_cast<bool>(data_); }
    bool isEmpty() const { return !data_; }
    const void* hostAddress() const { return data_ ? data_->hostAddress() : nullptr; }
    const RefPtr<OutOfCoreImageData>& data() const { return data_; }
    friend bool operator<(const OutOfCoreRef& a, const OutOfCoreRef& b) { return a.hostAddress() < b.hostAddress(); }

private:
    RefPtr<OutOfCoreImageData> data_;
};

// Registers the image for the device (once for all devices); empty on failure, which is logged.
OutOfCoreRef allocateOutOfCore(uint32_t deviceIndex, CUdevice deviceHandle, const RefPtr<OutOfCoreImageData>& image);
// Drops the device's use of the registration and empties the reference.
bool freeOutOfCore(OutOfCoreRef& reference, uint32_t deviceIndex);
// Drops every use of the device; destroys the pool context once no entry is left.
bool releaseDeviceOutOfCore(uint32_t deviceIndex);
// Bytes registered (a momentary value, read without the lock).
uint64_t getOutOfCoreMemoryUsed();
// The device address of the pinned pixels, or 0.
CUdeviceptr outOfCoreDevicePointer(const OutOfCoreRef& reference);

}  // namespace Veltra
