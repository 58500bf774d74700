// Sampling a scatter node's animated transforms at the shutter times.
#include "render/motion/ScatterSampling.h"

#include <algorithm>

#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "render/motion/AnimatedTransforms.h"

namespace Veltra {

// Scales only the fourth column, which holds the translation: with scale 100 a row (1, 0, 0, 2)
// becomes (1, 0, 0, 200). The matrix is taken by value, so the caller's stays as it was.
Matrix<float> scaleTranslation(Matrix<float> matrix, float scale) {
    for (auto& row : matrix.m) row[3] *= scale;
    return matrix;
}

// Appends n + 1 matrices to the list of each instance, from open to close. When the node has no
// animated transforms or the interval has no length it returns false and leaves the lists
// untouched, so the caller can use the static transforms.
bool sampleScatterTransforms(const Node& scatter, std::vector<std::vector<Matrix<float>>>& instances, float scale,
                             const MotionInterval& interval) {
    const AttributeSet& attributes = scatter.attributes();
    const std::optional<uint32_t> position = attributes.infoSet().positionOf(A_TRANSFORMS);
    if (!position) return false;
    const Attribute& transforms = attributes.attributeIx(*position);
    if (!isAnimatedAttribute(transforms) || !interval.sampled()) return false;

    const RefPtr<AttributeAnimator> animator = transforms.animator();
    const int32_t n = clampMotionIntervals(animator->changeCount(interval.open, interval.close));
    const RefPtr<ConstRefArray<Matrix<float>>> current = transforms.getMatrixArray();
    const float currentTime = attributes.time();
    // Receives the animated arrays, so the node's attribute is not changed.
    Attribute sample(transforms);
    for (int32_t i = 0; i <= n; ++i) {
        const float t = interval.sampleTime(i, n);
        RefPtr<ConstRefArray<Matrix<float>>> values = current;
        if (t != currentTime) {
            animator->apply(t, false, sample);
            values = sample.getMatrixArray();
        }
        // The array may have another length at another time. The smallest of the three sizes keeps
        // every index valid: with 5 current transforms but 3 at this time, only the first 3
        // instances get a matrix.
        const uint64_t count = std::min<uint64_t>({values->size(), current->size(), instances.size()});
        for (uint64_t k = 0; k < count; ++k) instances[k].push_back(scaleTranslation((*values)[k], scale));
    }
    return true;
}

}  // namespace Veltra
