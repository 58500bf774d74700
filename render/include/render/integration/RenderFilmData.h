// The films' layout as a render snapshot carries it: resolution, pitch, channel layout and reset generation of
// the beauty film, the info film's channel layout and the deep buffer sizes, 152 bytes in host byte order.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstring>

#include "foundation/RefCounter.h"
#include "foundation/Serializable.h"

// Holds the film layout as plain bytes, so that RenderFilmData can write and read it with one
// memcpy while reference counting and the virtual interface stay in its other bases. Adding,
// resizing or reordering a field changes the byte form for writer and reader alike.
struct RenderFilmDataPod {
    uint32_t beautyResolution[2];
    uint32_t beautyPitch;
    uint8_t beautyAlphaChannel;
    // Explicit padding: 12 + 1 + 3 = 16 puts the next word on a 4-byte boundary without a hidden
    // gap.
    uint8_t padding0[3];
    uint32_t maxTileBufferSize;
    uint32_t beautyKernelChannelFlags;
    uint8_t beautyChannelOffsets[29];
    uint8_t beautyChannelCount;
    uint8_t padding1[2];
    uint32_t beautyResetGeneration;
    uint32_t infoKernelChannelFlags;
    uint8_t infoChannelOffsets[25];
    uint8_t padding2[3];
    uint32_t maxDepthSamples;
    uint32_t seedSamplesPerPixel;
    float depthTolerance;
    uint64_t deepValueScratchBytes;
    uint64_t deepDepthBytes;
    uint64_t deepCountScratchBytes;
    uint64_t deepSliceValueBytes;
    uint64_t deepSliceDepthBytes;
    uint64_t deepSliceCountBytes;
};
static_assert(sizeof(RenderFilmDataPod) == 152);
static_assert(offsetof(RenderFilmDataPod, beautyChannelCount) == 53);
static_assert(offsetof(RenderFilmDataPod, infoKernelChannelFlags) == 60);
static_assert(offsetof(RenderFilmDataPod, maxDepthSamples) == 92);
// 92 + 3 * 4 = 104 is a multiple of 8, so the 64-bit sizes follow without padding.
static_assert(offsetof(RenderFilmDataPod, deepValueScratchBytes) == 104);

struct RenderFilmData : public RefCounter, public RenderFilmDataPod, public Serializable {
    static constexpr uint32_t kByteSize = sizeof(RenderFilmDataPod);

    // The empty braces zero every field and the named padding, so a fresh record serializes to
    // zeros.
    RenderFilmData() : RenderFilmDataPod{} {}

    uint32_t serializedSize() const override { return kByteSize; }
    void serialize(uint8_t*& cursor) const override {
        // The cast selects the plain base, keeping the other bases' state out of the bytes; the
        // cursor needs 152 writable bytes.
        std::memcpy(cursor, static_cast<const RenderFilmDataPod*>(this), kByteSize);
        cursor += kByteSize;
    }
    void deserialize(const uint8_t*& cursor) override {
        std::memcpy(static_cast<RenderFilmDataPod*>(this), cursor, kByteSize);
        cursor += kByteSize;
    }
};
