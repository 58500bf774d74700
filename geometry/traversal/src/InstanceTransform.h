// An instance's transform at a shutter time, read from its block in "instance_mats": the sample's negated
// translation, the inverse of its 3x3 part and its 3x4 matrix; between two samples the matrices are blended and
// the inverse is taken of the blend. Included by each build of the traversal inside its own namespace
// (VELTRA_TRAVERSAL_ISA).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/traversal/BxhTraversal.h"

namespace traversal::VELTRA_TRAVERSAL_ISA {
namespace {

struct InstanceTransform {
    float negatedTranslation[3];
    float inverse[9];  // row by row
    float matrix[12];  // object to world, 3 rows of 4

    void toObjectRay(const Ray& ray, Ray& local) const {
        const float p[3] = {ray.origin[0] + negatedTranslation[0], ray.origin[1] + negatedTranslation[1],
                            ray.origin[2] + negatedTranslation[2]};
        for (int r = 0; r < 3; ++r) {
            const float* row = inverse + 3 * r;
            local.origin[r] = row[0] * p[0] + row[1] * p[1] + row[2] * p[2];
            local.direction[r] = row[0] * ray.direction[0] + row[1] * ray.direction[1] + row[2] * ray.direction[2];
        }
    }
};

// The block at float4 position tableOffset: two header float4 (uint16 n - 1 at byte 8), then per sample
// 24 floats: negated translation (3), inverse 3x3 (9), matrix 3x4 (12).
inline void instanceTransformAt(const float* instanceMatrices, int32_t tableOffset, float time,
                                InstanceTransform& out) {
    const float* block = instanceMatrices + 4 * static_cast<size_t>(tableOffset);
    uint16_t lastSample;
    std::memcpy(&lastSample, block + 2, sizeof lastSample);
    const float x = time * static_cast<float>(lastSample);
    const float k = std::floor(x);
    const uint32_t ki = k <= 0.0f ? 0u : (k < static_cast<float>(lastSample) ? static_cast<uint32_t>(k) : lastSample);
    const float f = x - static_cast<float>(ki);
    const float* sample = block + 8 + 24 * static_cast<size_t>(ki);
    if (lastSample == 0 || ki == lastSample || !(f > 0.0f)) {
        std::memcpy(out.negatedTranslation, sample, sizeof out.negatedTranslation);
        std::memcpy(out.inverse, sample + 3, sizeof out.inverse);
        std::memcpy(out.matrix, sample + 12, sizeof out.matrix);
        return;
    }
    const float* a = sample + 12;
    const float* b = a + 24;
    float* m = out.matrix;
    for (int i = 0; i < 12; ++i) m[i] = a[i] + (b[i] - a[i]) * f;
    const float det = m[0] * (m[5] * m[10] - m[9] * m[6]) + m[4] * (m[2] * m[9] - m[1] * m[10]) +
                      m[8] * (m[1] * m[6] - m[2] * m[5]);
    const float id = 1.0f / det;
    const float values[9] = {(m[5] * m[10] - m[9] * m[6]) * id, (m[2] * m[9] - m[1] * m[10]) * id,
                             (m[1] * m[6] - m[2] * m[5]) * id,  (m[6] * m[8] - m[4] * m[10]) * id,
                             (m[0] * m[10] - m[2] * m[8]) * id, (m[2] * m[4] - m[0] * m[6]) * id,
                             (m[4] * m[9] - m[5] * m[8]) * id,  (m[1] * m[8] - m[0] * m[9]) * id,
                             (m[0] * m[5] - m[1] * m[4]) * id};
    std::memcpy(out.inverse, values, sizeof out.inverse);
    out.negatedTranslation[0] = -m[3];
    out.negatedTranslation[1] = -m[7];
    out.negatedTranslation[2] = -m[11];
}

}  // namespace
}  // namespace traversal::VELTRA_TRAVERSAL_ISA
