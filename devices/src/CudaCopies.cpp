// Copies, clears and the uploads of CudaDevice that size their target to the data, including the 2D layouts
// of long linear data (rows of 32,768 texels in pitched memory, rows of 65,536 texels in arrays).
#include <cstring>
#include <vector>

#include "devices/CudaDevice.h"
#include "foundation/Log.h"
#include "DriverTable.h"

namespace Veltra {
namespace {

using driveraccess::driver;

// Linear texel i is stored in row i / 32768, column i % 32768 of the pitched memory. Texel 70,000,
// for example, lies in row 2, column 4464.
constexpr uint64_t kPitchedRowTexels = 32768;
// 65,000 full rows, which is 2,129,920,000 texels. uploadLinearAs2D tests its count against this
// before it narrows the row count to 32 bits.
constexpr uint64_t kPitchedMaxTexels = 65000 * kPitchedRowTexels;
constexpr uint64_t kArrayRowTexels = 65536;
// 4,294,901,760 texels, just under 2^32. The row count of an accepted upload is therefore at most
// 65,535 and fits the 32-bit cast in uploadLinearAsArray2D.
constexpr uint64_t kArrayMaxTexels = 65535 * kArrayRowTexels;

// The region of a 2D copy: a zero size means the whole target; the region must lie inside the target and the
// host pitch (0: the row size) must hold a row. Logs and answers false otherwise.
bool resolveCopyRegion(uint32_t device, const char* targetKind, uint32_t targetWidth, uint32_t targetHeight,
                       uint64_t elementSize, uint32_t x, uint32_t y, uint32_t& width, uint32_t& height,
                       uint64_t& hostPitch, uint64_t& rowBytes) {
    // Only both sizes being zero selects the whole target. The offsets stay as given, so a nonzero
    // x or y together with zero sizes fails the next test.
    if (width == 0 && height == 0) {
        width = targetWidth;
        height = targetHeight;
    }
    // The sums are formed in 64 bits so that a large offset cannot wrap past the limit. With a
    // target 1920 wide, x = 1900 and width = 40 give 1940 and are refused.
    if (uint64_t{x} + width > targetWidth || uint64_t{y} + height > targetHeight) {
        logError("device %u: data width or height don't match %s width or height", device, targetKind);
        return false;
    }
    rowBytes = uint64_t{width} * elementSize;
    if (hostPitch == 0) hostPitch = rowBytes;
    if (hostPitch < rowBytes) {
        logError("device %u: invalid host pitch specified", device);
        return false;
    }
    return true;
}

}  // namespace

// The host pointer is not const because one method serves both directions; it is written only when
// toDevice is false. The host side must hold length bytes, which cannot be checked here.
bool CudaDevice::copyMemory(void* host, const DeviceMemory& memory, bool toDevice, uint64_t offset, uint64_t length) {
    if (!host || !memory.address) {
        logError("device %u: invalid memory pointers passed", index);
        return false;
    }
    // Zero stands for the size of the whole buffer, not for the part behind the offset. With 256
    // bytes, offset 16 and length 0, the length becomes 256, more than the 240 bytes left, and the
    // copy is refused.
    if (length == 0) length = memory.size;
    // The offset is tested first, so the subtraction cannot wrap below zero; adding offset and
    // length instead could overflow for huge values.
    if (offset > memory.size || length > memory.size - offset) {
        logError("device %u: data size doesn't match memory size", index);
        return false;
    }
    if (toDevice) {
        return check(driver().cuMemcpyHtoD_v2(memory.address + offset, host, length), "failed to copy memory to device.");
    }
    return check(driver().cuMemcpyDtoH_v2(host, memory.address + offset, length), "failed to copy memory from device.");
}

// Copies rows between host memory and a plain linear buffer that the caller treats as pitched. The
// buffer record carries no pitch, so both pitches come from the caller and, unlike in copy2D, a
// host pitch of 0 does not mean tightly packed rows.
bool CudaDevice::copyPitched(void* host, uint64_t hostPitch, const DeviceMemory& memory, uint64_t devicePitch,
                             bool toDevice, uint64_t widthBytes, uint64_t height) {
    if (!host || !memory.address) {
        logError("device %u: invalid memory pointers passed", index);
        return false;
    }
    if (hostPitch < widthBytes) {
        logError("device %u: host pitch doesn't match memory region to copy", index);
        return false;
    }
    if (devicePitch < widthBytes) {
        logError("device %u: device pitch doesn't match memory region to copy", index);
        return false;
    }
    // The last row needs only its own bytes, not a full pitch: 3 rows of 400 bytes at pitch 512
    // need 2 x 512 + 400 = 1424 bytes. The test for height 0 keeps height - 1 from wrapping.
    if (height > 0 && (height - 1) * devicePitch + widthBytes > memory.size) {
        logError("device %u: device buffer is too small", index);
        return false;
    }
    CudaMemcpy2D copy;
    copy.widthInBytes = widthBytes;
    copy.height = height;
    if (toDevice) {
        copy.srcMemoryType = cudaMemoryType::host;
        copy.srcHost = host;
        copy.srcPitch = hostPitch;
        copy.dstMemoryType = cudaMemoryType::device;
        copy.dstDevice = memory.address;
        copy.dstPitch = devicePitch;
        return check(driver().cuMemcpy2D_v2(&copy), "failed to copy pitched memory to device");
    }
    copy.srcMemoryType = cudaMemoryType::device;
    copy.srcDevice = memory.address;
    copy.srcPitch = devicePitch;
    copy.dstMemoryType = cudaMemoryType::host;
    copy.dstHost = host;
    copy.dstPitch = hostPitch;
    return check(driver().cuMemcpy2D_v2(&copy), "failed to copy pitched memory from device");
}

// Copies a rectangle given in elements, with x and y always on the device side; the host pointer
// addresses the rectangle's first element. The device pitch comes from the allocation record,
// while a host pitch of 0 means packed rows.
bool CudaDevice::copy2D(void* host, uint64_t hostPitch, const PitchedMemory& pitched, bool toDevice, uint32_t x,
                        uint32_t y, uint32_t width, uint32_t height) {
    if (!host || !pitched.address) {
        logError("device %u: invalid memory pointers passed", index);
        return false;
    }
    uint64_t rowBytes = 0;
    if (!resolveCopyRegion(index, "memory", pitched.width, pitched.height, pitched.elementSize, x, y, width, height,
                           hostPitch, rowBytes))
        return false;
    CudaMemcpy2D copy;
    copy.widthInBytes = rowBytes;
    copy.height = height;
    if (toDevice) {
        copy.srcMemoryType = cudaMemoryType::host;
        copy.srcHost = host;
        copy.srcPitch = hostPitch;
        copy.dstMemoryType = cudaMemoryType::device;
        copy.dstDevice = pitched.address;
        // The driver takes the horizontal offset in bytes but the vertical one in rows, so only x
        // is scaled by the element size.
        copy.dstXInBytes = uint64_t{x} * pitched.elementSize;
        copy.dstY = y;
        copy.dstPitch = pitched.pitch;
        return check(driver().cuMemcpy2D_v2(&copy), "failed to copy 2D memory to device");
    }
    copy.srcMemoryType = cudaMemoryType::device;
    copy.srcDevice = pitched.address;
    copy.srcXInBytes = uint64_t{x} * pitched.elementSize;
    copy.srcY = y;
    copy.srcPitch = pitched.pitch;
    copy.dstMemoryType = cudaMemoryType::host;
    copy.dstHost = host;
    copy.dstPitch = hostPitch;
    return check(driver().cuMemcpy2D_v2(&copy), "failed to copy 2D memory from device");
}

// Fills the whole array. The byte count comes from the array record, so the host data must hold
// width x texelSize bytes; uploadArray1D ensures this by sizing the array from the data.
bool CudaDevice::copyToArray1D(const void* host, const DeviceArray1D& array) {
    if (!host || !array.handle) {
        logError("device %u: invalid memory pointers passed", index);
        return false;
    }
    return check(driver().cuMemcpyHtoA_v2(array.handle, 0, host, uint64_t{array.texelSize} * array.width),
                 "failed to copy memory to device.");
}

// The array counterpart of copy2D, in the upload direction only. The target is named by its handle
// and has no pitch for the caller to give, because the driver handles the array's storage layout.
bool CudaDevice::copyToArray2D(const void* host, uint64_t hostPitch, const DeviceArray2D& array, uint32_t x,
                               uint32_t y, uint32_t width, uint32_t height) {
    if (!host || !array.handle) {
        logError("device %u: invalid memory pointers passed", index);
        return false;
    }
    uint64_t rowBytes = 0;
    if (!resolveCopyRegion(index, "array", array.width, array.height, array.texelSize, x, y, width, height, hostPitch,
                           rowBytes))
        return false;
    CudaMemcpy2D copy;
    copy.srcMemoryType = cudaMemoryType::host;
    copy.srcHost = host;
    copy.srcPitch = hostPitch;
    copy.dstMemoryType = cudaMemoryType::array;
    copy.dstArray = array.handle;
    copy.dstXInBytes = uint64_t{x} * array.texelSize;
    copy.dstY = y;
    copy.widthInBytes = rowBytes;
    copy.height = height;
    return check(driver().cuMemcpy2D_v2(&copy), "failed to copy 2D array to device");
}

// Answers false without a log entry when the buffer is not allocated.
bool CudaDevice::clearMemory(const DeviceMemory& memory) {
    if (!memory.address) return false;
    return check(driver().cuMemsetD8_v2(memory.address, 0, memory.size), "failed to clear linear device memory");
}

void CudaDevice::clearPitchedMemory(const PitchedMemory& pitched) {
    if (!pitched.address) return;
    // Clears height x pitch bytes, so the padding behind each row is zeroed along with the
    // elements.
    check(driver().cuMemsetD8_v2(pitched.address, 0, uint64_t{pitched.height} * pitched.pitch),
          "failed to clear linear 2D device memory");
}

// Both corners belong to the region, hence the + 1 in each direction, and to must not lie before
// from. From (2, 1) to (5, 3) with 4-byte elements and pitch 256, the clear starts at byte 264 and
// covers 3 rows of 16 bytes.
bool CudaDevice::clearRegion2D(const PitchedMemory& pitched, Vec2<uint32_t> from, Vec2<uint32_t> to) {
    if (!pitched.address) return false;
    const CUdeviceptr start = pitched.address + uint64_t{from.y} * pitched.pitch + uint64_t{from.x} * pitched.elementSize;
    return check(driver().cuMemsetD2D8_v2(start, pitched.pitch, 0, uint64_t{to.x - from.x + 1} * pitched.elementSize,
                                          uint64_t{to.y - from.y} + 1),
                 "failed to clear linear 2D device memory region");
}

void CudaDevice::clearPinnedMemory(const PinnedMemory& pinned) {
    // The buffer is cleared through its host pointer by the CPU, without a driver call, so work on
    // the device that still uses the memory is not waited for.
    if (pinned.address && pinned.host) std::memset(pinned.host, 0, pinned.size);
}

// Makes the buffer exactly size bytes long and fills it. Size 0 frees it, and null data only
// provides the memory, leaving its contents undefined after a new allocation.
bool CudaDevice::uploadLinear(DeviceMemory& memory, const void* data, uint64_t size) {
    if (size == 0) return freeMemory(memory);
    // An allocation of the same size is reused and keeps its address. Otherwise the old one is
    // freed before the new one is requested, so the two never occupy device memory together and
    // the old contents are gone even if the allocation fails.
    if (size != memory.size || !memory.address) {
        if (!freeMemory(memory)) return false;
        memory = allocateMemory(size);
        if (!memory.address) return false;
    }
    if (!data) return true;
    if (!memory.address) {
        logError("device %u: invalid memory pointers passed", index);
        return false;
    }
    return check(driver().cuMemcpyHtoD_v2(memory.address, data, size), "failed to copy memory to device.");
}

// Stores linear data as rows of 32,768 texels. For 70,000 texels of 4 bytes it takes 3 rows: two
// full rows are copied in one step, then a tail of 4464 texels, and the remaining 28,304 texels of
// the last row are zeroed.
bool CudaDevice::uploadLinearAs2D(PitchedMemory& pitched, const void* data, uint32_t texelSize, uint64_t size) {
    if (size == 0) return freePitchedMemory(pitched);
    // The zero test must come first, since the remainder by a zero texel size is undefined.
    if (texelSize == 0 || size % texelSize != 0) {
        logError("device %u: host data size doesn't match texel size.", index);
        return false;
    }
    const uint64_t count = size / texelSize;
    if (count > kPitchedMaxTexels) {
        logError("device %u: can't upload that many elements to 2D GPU memory.", index);
        return false;
    }
    // Rounds up, so a partly filled last row gets a row of its own: 32,768 texels give 1 row,
    // 32,769 give 2.
    const uint32_t rows = static_cast<uint32_t>((count + kPitchedRowTexels - 1) / kPitchedRowTexels);
    if (!pitched.address || pitched.elementSize != texelSize || pitched.height != rows ||
        pitched.width != kPitchedRowTexels) {
        if (!freePitchedMemory(pitched)) return false;
        pitched = allocatePitchedMemory(texelSize, kPitchedRowTexels, rows);
        if (!pitched.address) return false;
    }
    if (!data) return true;
    const uint64_t tail = count % kPitchedRowTexels;
    const uint32_t fullRows = tail > 0 ? rows - 1 : rows;
    // A reused allocation may hold longer data from before. Going from 70,000 to 66,000 texels
    // keeps 3 rows, and without this clear the last row would still show old texels from column
    // 464 on.
    if (tail > 0) {
        const CUdeviceptr start = pitched.address + uint64_t{rows - 1} * pitched.pitch + tail * texelSize;
        check(driver().cuMemsetD2D8_v2(start, pitched.pitch, 0, (kPitchedRowTexels - tail) * texelSize, 1),
              "failed to clear linear 2D device memory region");
    }
    // The cast is needed only because copy2D takes a writable pointer for both directions; with
    // toDevice true the data is only read.
    auto* bytes = static_cast<uint8_t*>(const_cast<void*>(data));
    // With less than one row of data there is no full row, and the tail copy below does all the
    // work.
    if (fullRows > 0 && !copy2D(bytes, kPitchedRowTexels * texelSize, pitched, true, 0, 0,
                                static_cast<uint32_t>(kPitchedRowTexels), fullRows))
        return false;
    if (tail == 0) return true;
    // The tail starts behind the full rows on the host, in the example above at byte 2 x 32768 x 4
    // = 262,144, and its pitch is just its own 17,856 bytes.
    return copy2D(bytes + uint64_t{fullRows} * kPitchedRowTexels * texelSize, tail * texelSize, pitched, true, 0,
                  fullRows, static_cast<uint32_t>(tail), 1);
}

bool CudaDevice::uploadArray1D(DeviceArray1D& array, const void* data, uint32_t format, uint32_t channels,
                               uint64_t size) {
    if (size == 0) return freeArray1D(array);
    const uint32_t texelSize = arrayTexelSize(format, channels);
    if (texelSize == 0 || size % texelSize != 0) {
        logError("device %u: data size doesn't match texel size.", index);
        return false;
    }
    const uint64_t width = size / texelSize;
    // Format and channels are compared as well as the width, because different formats can share a
    // texel size and the array's format is fixed when it is created.
    if (!array.handle || array.format != format || array.channels != channels || array.width != width) {
        if (!freeArray1D(array)) return false;
        array = allocateArray1D(static_cast<uint32_t>(width), format, channels);
        if (!array.handle) return false;
    }
    if (!data) return true;
    return copyToArray1D(data, array);
}

bool CudaDevice::uploadArray2D(DeviceArray2D& array, const void* data, uint64_t hostPitch, uint32_t format,
                               uint32_t channels, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return freeArray2D(array);
    const uint32_t texelSize = arrayTexelSize(format, channels);
    // The pitch must be a whole number of texels. A pitch of 0 passes here but is refused by the
    // next test, so callers must state it even for packed rows.
    if (texelSize == 0 || hostPitch % texelSize != 0) {
        logError("device %u: host pitch doesn't match texel size.", index);
        return false;
    }
    if (hostPitch < uint64_t{width} * texelSize) {
        logError("device %u: host pitch too small.", index);
        return false;
    }
    if (!array.handle || array.format != format || array.channels != channels || array.width != width ||
        array.height != height) {
        if (!freeArray2D(array)) return false;
        array = allocateArray2D(width, height, format, channels);
        if (!array.handle) return false;
    }
    if (!data) return true;
    return copyToArray2D(data, hostPitch, array, 0, 0, width, height);
}

bool CudaDevice::uploadLinearAsArray2D(DeviceArray2D& array, const void* data, uint32_t format, uint32_t channels,
                                       uint64_t size) {
    if (size == 0) return freeArray2D(array);
    const uint32_t texel = arrayTexelSize(format, channels);
    if (texel == 0 || size % texel != 0) {
        logError("device %u: element size doesn't match data size.", index);
        return false;
    }
    const uint64_t count = size / texel;
    if (count > kArrayMaxTexels) {
        logError("device %u: can't upload that many elements to 2D array.", index);
        return false;
    }
    // Rounds up to whole rows: 100,000 texels give 2 rows, the second holding 34,464 texels.
    const uint32_t rows = static_cast<uint32_t>((count + kArrayRowTexels - 1) / kArrayRowTexels);
    if (!array.handle || array.format != format || array.channels != channels || array.height != rows ||
        array.width != kArrayRowTexels) {
        if (!freeArray2D(array)) return false;
        array = allocateArray2D(static_cast<uint32_t>(kArrayRowTexels), rows, format, channels);
        if (!array.handle) return false;
    }
    if (!data) return true;
    const uint64_t tail = count % kArrayRowTexels;
    const uint32_t fullRows = tail > 0 ? rows - 1 : rows;
    if (tail > 0) {
        // The rest of the last row is cleared by copying zeros from the host, since the byte
        // clears used for linear memory take a device address and an array has only a handle. For
        // 100,000 texels of 4 bytes this is 31,072 texels, or 124,288 bytes.
        const std::vector<uint8_t> zeros((kArrayRowTexels - tail) * texel, 0);
        copyToArray2D(zeros.data(), zeros.size(), array, static_cast<uint32_t>(tail), rows - 1,
                      static_cast<uint32_t>(kArrayRowTexels - tail), 1);
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (fullRows > 0 && !copyToArray2D(bytes, kArrayRowTexels * texel, array, 0, 0,
                                       static_cast<uint32_t>(kArrayRowTexels), fullRows))
        return false;
    if (tail == 0) return true;
    return copyToArray2D(bytes + uint64_t{fullRows} * kArrayRowTexels * texel, tail * texel, array, 0, fullRows,
                         static_cast<uint32_t>(tail), 1);
}

}  // namespace Veltra
