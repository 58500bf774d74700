// What the utility kernels share: typed reads of a module global's bytes, the imager and film blocks as the
// kernels see them, and checked views of device buffers. Every view is checked against the tracked device
// ranges by the driver, so a size that does not match the bound buffer faults the launch (719) instead of
// writing outside it.
#pragma once

#include "cuda_driver/CpuKernels.h"
#include "render/devicedata/ImagerLayout.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

template <typename T>
T readBytes(std::span<const std::byte> bytes, uint32_t offset) {
    T value{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The module global of exactly the expected size, or an empty span after recording a fault.
inline std::span<const std::byte> requireGlobal(const CpuKernelLaunch& launch, const char* name, size_t bytes) {
    const std::span<std::byte> global = launch.global(name);
    if (global.size() != bytes) {
        launch.reportFault("a module global the kernel reads is missing or of another size");
        return {};
    }
    return global;
}

// The imager block "cuImager" and the film size of "cuFilm", read once per launch.
struct ImagerBlock {
    std::span<const std::byte> bytes;
    uint32_t filmWidth = 0, filmHeight = 0;

    bool valid() const { return !bytes.empty(); }
    float f32(uint32_t offset) const { return readBytes<float>(bytes, offset); }
    uint32_t u32(uint32_t offset) const { return readBytes<uint32_t>(bytes, offset); }
    uint64_t u64(uint32_t offset) const { return readBytes<uint64_t>(bytes, offset); }
    bool flag(uint32_t offset) const { return readBytes<uint8_t>(bytes, offset) != 0; }

    uint32_t subsampling() const {
        const uint32_t f = u32(ImagerParamsLayout::subsampling);
        return f == 0 ? 1 : f;
    }
    // The film channels hold the film reduced by the subsampling factor (rounded up).
    uint32_t channelWidth() const { return (filmWidth + subsampling() - 1) / subsampling(); }
    uint32_t channelHeight() const { return (filmHeight + subsampling() - 1) / subsampling(); }
    uint64_t channelPixels() const { return uint64_t(channelWidth()) * channelHeight(); }
};

inline ImagerBlock readImagerBlock(const CpuKernelLaunch& launch) {
    ImagerBlock block;
    const std::span<const std::byte> film = requireGlobal(launch, "cuFilm", FilmBlockLayout::totalBytes);
    const std::span<const std::byte> imager = requireGlobal(launch, "cuImager", ImagerParamsLayout::totalBytes);
    if (film.empty() || imager.empty()) return block;
    block.bytes = imager;
    block.filmWidth = readBytes<uint32_t>(film, FilmBlockLayout::width);
    block.filmHeight = readBytes<uint32_t>(film, FilmBlockLayout::height);
    return block;
}

// count elements at a device address; null for address 0 (an absent channel) without a fault, null with a
// fault when the range is not inside one device buffer.
template <typename T>
T* optionalSpan(const CpuKernelLaunch& launch, uint64_t address, uint64_t count) {
    if (address == 0) return nullptr;
    return launch.deviceSpan<T>(address, count);
}

// The same for a buffer the kernel cannot do without: address 0 is a fault too.
template <typename T>
T* requiredSpan(const CpuKernelLaunch& launch, uint64_t address, uint64_t count) {
    if (address == 0) {
        launch.reportFault("a buffer the kernel needs has address 0");
        return nullptr;
    }
    return launch.deviceSpan<T>(address, count);
}

// Values per block of the prefix-sum scans (the environment distributions pad their rows to whole blocks).
inline constexpr uint64_t scanBlockValues = 2048;

// An inclusive pixel rectangle passed as two uint32 pairs.
struct PixelPair {
    uint32_t x = 0, y = 0;
};
static_assert(sizeof(PixelPair) == 8);

}  // namespace Veltra::kernels
