// The film's blend tasks: wipe, tile add, splat add and deep merge, each split into independent items.
#include "render/film/FilmBlendTasks.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace {

// target[0..count) += source[0..count), four floats at a time; neither pointer needs to be aligned.
inline void addRow(float* __restrict target, const float* __restrict source, uint32_t count) {
    // Shared by both loops: for a count of 10 the vector loop handles 0 to 7 and the scalar loop 8
    // and 9, or all ten without SSE2.
    uint32_t x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= count; x += 4)
        _mm_storeu_ps(target + x, _mm_add_ps(_mm_loadu_ps(target + x), _mm_loadu_ps(source + x)));
#endif
    for (; x < count; ++x) target[x] += source[x];
}

}  // namespace

// Both corners are inclusive, so x from 10 to 19 is 10 wide, and a reversed pair gives an empty
// region. A null buffer sets the channel count to 0, which leaves no items to process.
RegionWipeTask::RegionWipeTask(const uint32_t x0y0[2], const uint32_t x1y1[2], uint32_t channelCount,
                               float* buffer, uint32_t pitch, uint64_t planeSize)
    : width_(x1y1[0] >= x0y0[0] ? x1y1[0] - x0y0[0] + 1 : 0),
      rowCount_(x1y1[1] >= x0y0[1] ? x1y1[1] - x0y0[1] + 1 : 0),
      channelCount_(buffer ? channelCount : 0),
      start_(buffer ? buffer + uint64_t(x0y0[1]) * pitch + x0y0[0] : nullptr),
      pitch_(pitch),
      planeSize_(planeSize) {}

// One item is one channel plane, so items never write to the same memory.
bool RegionWipeTask::nextItem(unsigned int& item) {
    item = counter_++;
    return item < channelCount_;
}

void RegionWipeTask::processItem(const unsigned int& item) {
    float* row = start_ + uint64_t(item) * planeSize_;
    // Cleared row by row, since the floats between width_ and pitch_ lie outside the region and
    // must survive.
    for (uint32_t r = 0; r < rowCount_; ++r, row += pitch_) std::memset(row, 0, size_t(width_) * sizeof(float));
}

// Splits the tile into bands of kBandRows rows per channel plane, so that two items never add to
// the same film row of a plane. The tile is clipped to the film here, once, and processItem relies
// on it.
SptBlendTask::SptBlendTask(const float* source, const FilmTileGeometry& tile, uint32_t channelCount,
                           uint32_t subsampleMode, float* film, uint32_t filmPitch, uint32_t filmHeight)
    : source_(source),
      sourcePitch_(tile.pitch),
      sourcePlaneSize_(tile.pixelCount),
      target_(film ? film + uint64_t(tile.offset[1]) * filmPitch + tile.offset[0] : nullptr),
      targetPitch_(filmPitch),
      targetPlaneSize_(uint64_t(filmPitch) * filmHeight),
      width_(std::min(tile.size[0], filmPitch > tile.offset[0] ? filmPitch - tile.offset[0] : 0u)),
      rows_(std::min(tile.size[1], filmHeight > tile.offset[1] ? filmHeight - tile.offset[1] : 0u)),
      step_(subsampleMode == 2 || subsampleMode == 4 ? subsampleMode : 1),
      channelCount_(source && film ? channelCount : 0),
      bandsPerPlane_((rows_ + kBandRows - 1) / kBandRows) {
    // A tile result never holds more rows than its pitch and pixel count give it.
    if (sourcePitch_ == 0 || uint64_t(rows_) * sourcePitch_ > sourcePlaneSize_) channelCount_ = 0;
    // A row wider than the source pitch would read into the next source row.
    width_ = std::min(width_, sourcePitch_);
}

bool SptBlendTask::nextItem(unsigned int& item) {
    item = counter_++;
    // A tile without rows has no bands, so the product is 0 and processItem is not reached with a
    // zero divisor. The product is formed in 64 bits to avoid overflow.
    return uint64_t(item) < uint64_t(channelCount_) * bandsPerPlane_;
}

void SptBlendTask::processItem(const unsigned int& item) {
    // With 3 bands per plane, item 7 is band 1 of plane 2.
    const uint32_t plane = item / bandsPerPlane_, band = item % bandsPerPlane_;
    const uint32_t firstRow = band * kBandRows, endRow = std::min(rows_, firstRow + kBandRows);
    const float* s = source_ + plane * sourcePlaneSize_ + uint64_t(firstRow) * sourcePitch_;
    float* t = target_ + plane * targetPlaneSize_ + uint64_t(firstRow) * targetPitch_;
    // The row step restarts in each band, so the bands hit the same rows as one pass over the
    // plane only while kBandRows is a multiple of the step.
    const uint64_t sourceStride = uint64_t(step_) * sourcePitch_, targetStride = uint64_t(step_) * targetPitch_;
    for (uint32_t row = firstRow; row < endRow; row += step_, s += sourceStride, t += targetStride)
        addRow(t, s, width_);
}

// The source holds blocks of blockSize entries: first the packed positions, then one block of
// values per channel. Capping the splat count at the block size keeps reads from crossing into the
// next block.
MltBlendTask::MltBlendTask(const float* source, uint32_t channelCount, uint32_t blockSize, uint32_t splatCount,
                           float* film, uint32_t filmPitch, uint32_t filmWidth, uint32_t filmHeight)
    : source_(source),
      channelCount_(source && film ? channelCount : 0),
      blockSize_(blockSize),
      splatCount_(std::min(splatCount, blockSize)),
      target_(film),
      targetPitch_(filmPitch),
      targetPlaneSize_(uint64_t(filmPitch) * filmHeight),
      width_(filmWidth),
      height_(filmHeight) {}

// Split by channel and not by splat, because several splats may land on the same pixel and
// parallel additions to it would collide.
bool MltBlendTask::nextItem(unsigned int& item) {
    item = counter_++;
    return item < channelCount_;
}

void MltBlendTask::processItem(const unsigned int& item) {
    // Skips the position block, so channel 0 reads block 1.
    const float* values = source_ + uint64_t(item + 1) * blockSize_;
    float* plane = target_ + uint64_t(item) * targetPlaneSize_;
    for (uint32_t i = 0; i < splatCount_; ++i) {
        uint32_t packed;
        // The position is stored as raw bits in a float slot; copying the bytes reads it as an
        // integer without a numeric conversion.
        std::memcpy(&packed, source_ + i, sizeof(packed));
        // 0x00020003 unpacks to x = 3 and y = 2. A position outside the film is skipped below,
        // since it would write to another row or past the plane.
        const uint32_t x = packed & 0xFFFFu, y = packed >> 16;
        if (x < width_ && y < height_) plane[uint64_t(y) * targetPitch_ + x] += values[i];
    }
}

// Merges a tile's deep samples into the film's per-pixel slots, in one of two ways: adding into
// existing bins or appending seeds. Film pixels are addressed with filmWidth as the row stride.
DeepBlendTask::DeepBlendTask(bool binsCreated, uint32_t tileX, uint32_t tileY, uint32_t tileWidth,
                             uint32_t tileHeight, const Source& source, const Target& target)
    : binsCreated_(binsCreated),
      tileWidth_(tileWidth),
      tileHeight_(tileHeight),
      source_(source),
      target_(target),
      firstPixel_(uint64_t(tileY) * target.filmWidth + tileX) {}

bool DeepBlendTask::nextItem(unsigned int& item) {
    item = counter_;
    // Hands out eight rows at a time and has to match the 8 in processItem. A 9-row tile gives
    // items 0 and 8, the second with a single row.
    counter_ += 8;
    return item < tileHeight_;
}

void DeepBlendTask::processItem(const unsigned int& item) {
    const uint32_t endRow = std::min(tileHeight_, item + 8);
    const uint32_t sourceCapacity = source_.maxDepthSamples, capacity = target_.seedsPerPixel;
    for (uint32_t r = item; r < endRow; ++r) {
        for (uint32_t i = 0; i < tileWidth_; ++i) {
            const uint64_t q = uint64_t(r) * tileWidth_ + i;
            const uint64_t p = firstPixel_ + uint64_t(r) * target_.filmWidth + i;
            Veltra::Vec2<uint8_t>& count = target_.counts[p];
            const uint32_t n = uint32_t(count.x) + count.y;
            const float* sourceValues = source_.values + q * sourceCapacity * 5;
            float* targetValues = target_.values + p * capacity * 5;
            if (binsCreated_) {
                // Bins already have their depths and counts, so only the five values per bin are
                // added, slot by slot.
                const uint32_t bins = std::min({n, sourceCapacity, capacity});
                for (uint32_t k = 0; k < 5 * bins; ++k) targetValues[k] += sourceValues[k];
                continue;
            }
            // Seeds beyond the pixel's capacity (or beyond what the slice's record holds) are dropped.
            const uint32_t room = n < capacity ? capacity - n : 0;
            // With 32 slots, 30 of them taken and 5 incoming seeds, only 2 are appended.
            const uint32_t m = std::min({source_.counts[q], sourceCapacity, room});
            if (m == 0) continue;
            // Appends behind the n samples already there. Values and depths use the same slot
            // number, so both copies must start at n.
            std::memcpy(targetValues + 5 * n, sourceValues, size_t(m) * 5 * sizeof(float));
            std::memcpy(target_.depths + p * capacity * 2 + 2 * n, source_.depths + q * sourceCapacity * 2,
                        size_t(m) * 2 * sizeof(float));
            // Only x grows, while y is already part of n. The sum stays within seedsPerPixel, so
            // the byte holds it as long as that capacity is at most 255.
            count.x = uint8_t(count.x + m);
        }
    }
}
