// Motion samples of a scatter node's animated transforms array: a copy of the attribute (sharing its
// animator) is evaluated at each sample time and every instance receives its matrix of that time.
#pragma once

#include <vector>

#include "foundation/VectorTypes.h"
#include "render/motion/MotionInterval.h"

namespace Veltra {

class Node;

// Appends n + 1 scaled matrices per instance, open first, when A_TRANSFORMS of the scatter is animated and
// the interval has samples (n: the animator's change count, 1..64); returns whether it sampled. An instance
// beyond the size of the array at a sample time receives nothing for that time. The translation column of
// every matrix is multiplied by scale.
bool sampleScatterTransforms(const Node& scatter, std::vector<std::vector<Matrix<float>>>& instances, float scale,
                             const MotionInterval& interval);

// The matrix with its translation column multiplied by scale.
Matrix<float> scaleTranslation(Matrix<float> matrix, float scale);

}  // namespace Veltra
