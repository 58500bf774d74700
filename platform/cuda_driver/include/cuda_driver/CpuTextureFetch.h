// What a CPU kernel sees of a texture reference, and the fetches the kernels use on it: element fetches from
// linear memory and from 2D pitched memory laid out in rows of 32,768 texels, filtered reads of 1D arrays and
// of 2D arrays (8-bit read normalised, half floats), with the reference's address and filter modes.
//
// Filtering follows the texture units: with normalised coordinates a coordinate u addresses texel u x width;
// point filtering takes texel floor(x); linear filtering blends the texels around x - 0.5. Address modes apply
// per axis to texel indices: wrap, clamp, mirror, or border (texels outside read as zero).
#pragma once

#include "cuda_driver/DriverApi.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

enum class CpuTextureBinding : uint8_t { none, linear, pitched2D, array1D, array2D };

struct CpuTextureView {
    const std::byte* data = nullptr;  // null while unbound
    CpuTextureBinding binding = CpuTextureBinding::none;
    int format = 0;
    uint32_t channels = 0;
    uint32_t texelSize = 0;
    uint64_t width = 0;   // texels per row
    uint64_t height = 0;  // rows; 1 for linear memory and 1D arrays
    uint64_t pitch = 0;   // bytes from one row to the next
    int addressMode[3] = {cudaTexture::addressClamp, cudaTexture::addressClamp, cudaTexture::addressClamp};
    int filterMode = cudaTexture::filterPoint;
    unsigned flags = 0;
    // For linear and pitched bindings, a value that no other allocation or content of the bound memory has had:
    // it changes with every copy or clear the driver makes into that memory (not with a kernel's own writes).
    // 0 for arrays.
    uint64_t contentStamp = 0;

    bool bound() const { return data != nullptr; }
    bool normalizedCoordinates() const { return flags & cudaTexture::flagNormalizedCoordinates; }
    bool readsAsInteger() const { return flags & cudaTexture::flagReadAsInteger; }
};

struct CpuFloat4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// Texels per row of the linear data that the host lays out as 2D pitched memory.
constexpr uint32_t cpuTextureRowTexels = 32768;

// Without branches: normal numbers by moving the bits into place and rebasing the exponent, infinities and NaNs
// with their payload, zero and subnormals through an exact integer conversion; then the sign.
inline float cpuHalfToFloat(uint16_t h) {
    const uint32_t magnitude = h & 0x7FFFu;
    uint32_t bits = (magnitude << 13) + (112u << 23);
    if (magnitude >= 0x7C00u) bits = (magnitude << 13) | 0x7F800000u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (magnitude < 0x400u) f = float(magnitude) * 0x1p-24f;
    std::memcpy(&bits, &f, sizeof f);
    bits |= uint32_t(h & 0x8000u) << 16;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Maps a texel index into [0, n) by the address mode; false when it falls on the border.
inline bool cpuAddressTexel(int mode, int64_t& index, int64_t n) {
    if (n <= 0) return false;
    switch (mode) {
        case cudaTexture::addressWrap:
            index %= n;
            if (index < 0) index += n;
            return true;
        case cudaTexture::addressMirror: {
            int64_t m = index % (2 * n);
            if (m < 0) m += 2 * n;
            index = m < n ? m : 2 * n - 1 - m;
            return true;
        }
        case cudaTexture::addressBorder:
            return index >= 0 && index < n;
        default:
            index = index < 0 ? 0 : (index >= n ? n - 1 : index);
            return true;
    }
}

// One channel as the texture reads it: 8- and 16-bit integers normalised unless read as integers.
inline float cpuTexelChannel(const CpuTextureView& t, const std::byte* p, uint32_t c) {
    const bool asInteger = t.readsAsInteger();
    switch (t.format) {
        case cudaFormat::uint8: {
            const uint8_t v = uint8_t(p[c]);
            return asInteger ? float(v) : float(v) * (1.0f / 255.0f);
        }
        case cudaFormat::int8: {
            const int8_t v = int8_t(p[c]);
            return asInteger ? float(v) : std::fmax(float(v) * (1.0f / 127.0f), -1.0f);
        }
        case cudaFormat::uint16: {
            uint16_t v;
            std::memcpy(&v, p + 2 * c, 2);
            return asInteger ? float(v) : float(v) * (1.0f / 65535.0f);
        }
        case cudaFormat::int16: {
            int16_t v;
            std::memcpy(&v, p + 2 * c, 2);
            return asInteger ? float(v) : std::fmax(float(v) * (1.0f / 32767.0f), -1.0f);
        }
        case cudaFormat::half: {
            uint16_t v;
            std::memcpy(&v, p + 2 * c, 2);
            return cpuHalfToFloat(v);
        }
        case cudaFormat::uint32: {
            uint32_t v;
            std::memcpy(&v, p + 4 * c, 4);
            return float(v);
        }
        case cudaFormat::int32: {
            int32_t v;
            std::memcpy(&v, p + 4 * c, 4);
            return float(v);
        }
        case cudaFormat::float32: {
            float v;
            std::memcpy(&v, p + 4 * c, 4);
            return v;
        }
        default:
            return 0.0f;
    }
}

inline CpuFloat4 cpuTexelAsFloat4(const CpuTextureView& t, const std::byte* texel) {
    float v[4] = {0, 0, 0, 0};
    const uint32_t n = t.channels < 4 ? t.channels : 4;
    for (uint32_t c = 0; c < n; ++c) v[c] = cpuTexelChannel(t, texel, c);
    return {v[0], v[1], v[2], v[3]};
}

// Element fetch from linear memory or a 1D array: T must have the texel's size; outside the bound range T{}.
template <typename T>
T cpuFetchElement(const CpuTextureView& t, uint64_t index) {
    T value{};
    if (t.data && sizeof(T) == t.texelSize && index < t.width && t.height <= 1)
        std::memcpy(&value, t.data + index * sizeof(T), sizeof(T));
    return value;
}

// Element fetch at texel (x, y) of 2D memory or a 2D array, after the address modes; T{} on the border.
template <typename T>
T cpuFetchElement2D(const CpuTextureView& t, int64_t x, int64_t y) {
    T value{};
    if (!t.data || sizeof(T) != t.texelSize) return value;
    if (!cpuAddressTexel(t.addressMode[0], x, int64_t(t.width)) ||
        !cpuAddressTexel(t.addressMode[1], y, int64_t(t.height)))
        return value;
    std::memcpy(&value, t.data + uint64_t(y) * t.pitch + uint64_t(x) * sizeof(T), sizeof(T));
    return value;
}

// Element index of linear data laid out in rows of 32,768 texels.
template <typename T>
T cpuFetchRowElement(const CpuTextureView& t, uint64_t index) {
    if (index / cpuTextureRowTexels >= t.height) return T{};
    return cpuFetchElement2D<T>(t, int64_t(index % cpuTextureRowTexels), int64_t(index / cpuTextureRowTexels));
}

namespace cpuTextureDetail {
// floor(x) as a texel index; NaN and huge coordinates stay in a range the address modes can handle.
inline int64_t floorIndex(float x) {
    if (!(x > -1.0e15f)) return x != x ? 0 : int64_t(-1.0e15);
    if (x > 1.0e15f) return int64_t(1.0e15);
    return int64_t(std::floor(x));
}
inline CpuFloat4 texelAt(const CpuTextureView& t, int64_t x, int64_t y) {
    if (!cpuAddressTexel(t.addressMode[0], x, int64_t(t.width)) ||
        !cpuAddressTexel(t.addressMode[1], y, int64_t(t.height)))
        return {};
    return cpuTexelAsFloat4(t, t.data + uint64_t(y) * t.pitch + uint64_t(x) * t.texelSize);
}
inline CpuFloat4 mix(const CpuFloat4& a, const CpuFloat4& b, float s) {
    return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s, a.w + (b.w - a.w) * s};
}
}  // namespace cpuTextureDetail

// Filtered read of a 1D array (or any one-row binding) at coordinate x.
inline CpuFloat4 cpuSample1D(const CpuTextureView& t, float x) {
    if (!t.data) return {};
    float tx = t.normalizedCoordinates() ? x * float(t.width) : x;
    if (t.filterMode != cudaTexture::filterLinear)
        return cpuTextureDetail::texelAt(t, cpuTextureDetail::floorIndex(tx), 0);
    tx -= 0.5f;
    const int64_t i = cpuTextureDetail::floorIndex(tx);
    const float fx = std::floor(tx);
    return cpuTextureDetail::mix(cpuTextureDetail::texelAt(t, i, 0), cpuTextureDetail::texelAt(t, i + 1, 0),
                                 tx - fx);
}

// Filtered read of a 2D array or 2D memory at (x, y): point or bilinear.
inline CpuFloat4 cpuSample2D(const CpuTextureView& t, float x, float y) {
    if (!t.data) return {};
    float tx = t.normalizedCoordinates() ? x * float(t.width) : x;
    float ty = t.normalizedCoordinates() ? y * float(t.height) : y;
    if (t.filterMode != cudaTexture::filterLinear)
        return cpuTextureDetail::texelAt(t, cpuTextureDetail::floorIndex(tx), cpuTextureDetail::floorIndex(ty));
    tx -= 0.5f;
    ty -= 0.5f;
    const float fx = std::floor(tx), fy = std::floor(ty);
    const int64_t i = cpuTextureDetail::floorIndex(tx), j = cpuTextureDetail::floorIndex(ty);
    const CpuFloat4 top = cpuTextureDetail::mix(cpuTextureDetail::texelAt(t, i, j),
                                                cpuTextureDetail::texelAt(t, i + 1, j), tx - fx);
    const CpuFloat4 bottom = cpuTextureDetail::mix(cpuTextureDetail::texelAt(t, i, j + 1),
                                                   cpuTextureDetail::texelAt(t, i + 1, j + 1), tx - fx);
    return cpuTextureDetail::mix(top, bottom, ty - fy);
}
