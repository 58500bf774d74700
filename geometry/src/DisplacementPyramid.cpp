// Building one displacement height pyramid: the texture resampled bilinearly (wrapping) to 2^L x 2^L cells,
// quantised to 16 bits, then each coarser level's (min, max) over the wrapped 4 x 4 neighbourhood of finer
// cells less its first corner.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/ImageType.h"
#include "geometry/DisplacementTextureTable.h"

namespace geometry {
namespace {

// Turns an image into a stack of 16-bit height levels, from which the height range around a
// texture position can be read with one lookup. displacementImageReadable has to pass first,
// because the build uses the image pointer and size unchecked. The build reads texels through a
// TexelReader, fills the finest level, then derives the coarser levels from it one after another.
// The finest level stores one value per cell and the others a (min, max) pair, so code indexing
// the array must know which kind of level it is in.
constexpr uint16_t kHeightZero = 3;
constexpr uint16_t kHeightOne = 65533;

// Maps 0..1 onto 3..65533, so 0.5 becomes 3 + 32765 = 32768. The test is a negated >= because NaN
// fails every comparison, and casting NaN to an integer would be undefined.
inline uint16_t quantise(float h) {
    if (!(h >= 0.0f)) h = 0.0f;  // negative values and NaN
    if (h > 1.0f) return kHeightOne;
    return static_cast<uint16_t>(kHeightZero + static_cast<uint32_t>(h * 65530.0f));
}

// Reads one channel of the texels of an 8-bit or float image.
struct TexelReader {
    const unsigned char* bytes;
    bool isHdr;
    uint64_t stride;   // values per pixel
    uint64_t channel;  // offset within the pixel
    uint64_t rowStride;

    float operator()(uint32_t x, uint32_t y) const {
        const uint64_t index = uint64_t(y) * rowStride + uint64_t(x) * stride + channel;
        if (isHdr) {
            float value;
            // Copied bytewise because the byte buffer need not be aligned for float.
            std::memcpy(&value, bytes + index * sizeof(float), sizeof(float));
            return value;
        }
        return float(bytes[index]) * 0.003921569f;
    }
};

TexelReader readerFor(const Veltra::DisplacementMaterialData& record) {
    const Veltra::ImageTypeInfo& info = imageTypeInfo(static_cast<Veltra::ImageType>(record.imageType));
    TexelReader reader;
    reader.bytes = record.image->data();
    reader.isHdr = info.isHdr != 0;
    // Mono with alpha is read with its two channels, its alpha at offset 1.
    reader.stride = info.isColor ? 4 : info.channelCount;
    // Alpha is the last value of a pixel: offset 3 for colour, 1 for mono with alpha. Without
    // alpha, or when the record does not ask for it, the first channel is the height.
    reader.channel = record.alphaImage && info.hasAlpha ? reader.stride - 1 : 0;
    reader.rowStride = reader.stride * uint64_t(record.imageSize.x);
    return reader;
}

template <typename Body>
void forRows(uint32_t rows, uint64_t cellsPerRow, const Body& body) {
    // Chunks hold about 16384 cells: rows of 1024 cells go 16 to a chunk, and a small level stays
    // in one piece.
    const size_t grain = std::max<size_t>(1, size_t(16384 / std::max<uint64_t>(cellsPerRow, 1)));
    tbb::parallel_for(tbb::blocked_range<uint32_t>(0, rows, grain), [&](const tbb::blocked_range<uint32_t>& range) {
        for (uint32_t row = range.begin(); row != range.end(); ++row) body(row);
    });
}

}  // namespace

uint32_t displacementLevels(const Veltra::DisplacementMaterialData& record) {
    return uint32_t(std::clamp<int32_t>(record.levelOfDetail, int32_t(kMinDisplacementLevels),
                                        int32_t(kMaxDisplacementLevels)));
}

// The size tests come before the casts to unsigned, and the product is formed in 64 bits so that
// large dimensions cannot wrap round and pass.
bool displacementImageReadable(const Veltra::DisplacementMaterialData& record) {
    if (!record.image || record.imageSize.x <= 0 || record.imageSize.y <= 0) return false;
    const Veltra::ImageTypeInfo& info = imageTypeInfo(static_cast<Veltra::ImageType>(record.imageType));
    const uint64_t needed = uint64_t(record.imageSize.x) * uint64_t(record.imageSize.y) * info.bytesPerPixel;
    return needed <= record.image->size();
}

// The finest level comes last and adds 4^L single values, for example 64 when L is 3.
uint64_t displacementPyramidSize(uint32_t levels) {
    return displacementLevelOffset(levels) + (uint64_t(1) << (2 * levels));
}

void buildDisplacementPyramid(DisplacementPyramidEntry& entry, const Veltra::DisplacementMaterialData& record) {
    const uint32_t L = displacementLevels(record);
    const TexelReader texel = readerFor(record);
    const uint32_t width = uint32_t(record.imageSize.x);
    const uint32_t height = uint32_t(record.imageSize.y);
    const uint32_t n = 1u << L;
    const bool invert = record.invert;

    entry.pyramid.resize(displacementPyramidSize(L));
    uint16_t* pyramid = entry.pyramid.data();
    uint16_t* finest = pyramid + displacementLevelOffset(L);
    forRows(n, n, [&](uint32_t y) {
        const float fy = ((float(y) + 0.5f) / float(n)) * float(height);
        // Rounding in fy can reach height itself, so the row is clamped; the row after the last
        // wraps to 0.
        const uint32_t y0 = std::min(uint32_t(fy), height - 1);
        const float ty = fy - float(y0);
        const uint32_t y1 = (y0 + 1) % height;
        for (uint32_t x = 0; x < n; ++x) {
            const float fx = ((float(x) + 0.5f) / float(n)) * float(width);
            const uint32_t x0 = std::min(uint32_t(fx), width - 1);
            const float tx = fx - float(x0);
            const uint32_t x1 = (x0 + 1) % width;
            float h = ((1.0f - tx) * texel(x0, y0) + tx * texel(x1, y0)) * (1.0f - ty) +
                      ((1.0f - tx) * texel(x0, y1) + tx * texel(x1, y1)) * ty;
            // Inversion precedes quantising, so a float texel of 1.5 becomes -0.5 and is stored as
            // height 0.
            if (invert) h = 1.0f - h;
            finest[uint64_t(y) * n + x] = quantise(h);
        }
    });

    // Levels must be built in this order, as each reads the one just finished; forRows returns
    // only when all its rows are done.
    for (int k = int(L) - 1; k >= 0; --k) {
        const uint32_t cells = 1u << k;
        const uint32_t m = cells * 2;
        const uint16_t* finer = pyramid + displacementLevelOffset(uint32_t(k) + 1);
        const bool finerIsFinest = uint32_t(k) + 1 == L;
        uint16_t* level = pyramid + displacementLevelOffset(uint32_t(k));
        forRows(cells, cells * 16, [&](uint32_t r) {
            for (uint32_t c = 0; c < cells; ++c) {
                uint16_t lo = 65535, hi = 0;
                for (int dr = -2; dr <= 1; ++dr) {
                    // Covers finer rows 2r-1 to 2r+2, the cell's own two and one on either side.
                    // Adding m before the modulo keeps the sum from going negative: r = 0 with dr
                    // = -2 gives m - 1.
                    const uint32_t row = (2 * r + 1 + uint32_t(dr + int(m))) % m;
                    for (int dc = -2; dc <= 1; ++dc) {
                        // Only (-2, -2) is skipped, with a sum of 8; (-2, 1) and (1, -2) sum to
                        // exactly 5 and stay.
                        if (dr * dr + dc * dc > 5) continue;
                        const uint32_t column = (2 * c + 1 + uint32_t(dc + int(m))) % m;
                        const uint64_t cell = uint64_t(row) * m + column;
                        if (finerIsFinest) {
                            lo = std::min(lo, finer[cell]);
                            hi = std::max(hi, finer[cell]);
                        } else {
                            lo = std::min(lo, finer[2 * cell]);
                            hi = std::max(hi, finer[2 * cell + 1]);
                        }
                    }
                }
                level[2 * (uint64_t(r) * cells + c)] = lo;
                level[2 * (uint64_t(r) * cells + c) + 1] = hi;
            }
        });
    }
}

}  // namespace geometry
