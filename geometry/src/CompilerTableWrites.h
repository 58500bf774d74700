// Helpers the compile pass shares between its mesh and volume tables: making a table writable and empty
// (copy-on-write against snapshots), copying large arrays on all cores, and the inverse of an instance
// transform's 3x3 block as the instance tables store it.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "foundation/RefArrays.h"
#include "render/scenetree/SceneGraphNodes.h"
#include "shaders/VersionedTable.h"

namespace geometry {

// Drops a table held by anyone else, then makes it writable (stamped) and empty.
template <typename T>
RefVector<T>& writeEmpty(Veltra::VersionedTable<T>& table, uint64_t level) {
    {
        const RefPtr<RefVector<T>> held = table.shared();
        if (held && held->refCount() > 2) table.release(level);
    }
    RefVector<T>& vector = table.writable();
    vector.clear();
    return vector;
}

// Copies count elements from source to target, in chunks side by side when there are many.
template <typename T>
void copyElements(const T* source, size_t count, T* target) {
    constexpr size_t kChunkBytes = size_t(1) << 20;
    constexpr size_t kChunk = std::max<size_t>(1, kChunkBytes / sizeof(T));
    if (count <= 2 * kChunk) {
        std::copy(source, source + count, target);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count, kChunk), [&](const tbb::blocked_range<size_t>& range) {
        std::copy(source + range.begin(), source + range.end(), target + range.begin());
    });
}

// The inverse of m's 3x3 block, row-major: the adjugate over the determinant expanded along the first column.
inline void invertLinearPart(const scenetree::Matrix34& matrix, float inverse[9]) {
    const auto& m = matrix.m;
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) +
                      m[1][0] * (m[0][2] * m[2][1] - m[0][1] * m[2][2]) +
                      m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
    const float invDet = 1.0f / det;
    inverse[0] = (m[1][1] * m[2][2] - m[2][1] * m[1][2]) * invDet;
    inverse[1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * invDet;
    inverse[2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * invDet;
    inverse[3] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * invDet;
    inverse[4] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * invDet;
    inverse[5] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * invDet;
    inverse[6] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * invDet;
    inverse[7] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * invDet;
    inverse[8] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * invDet;
}

}  // namespace geometry
