// Rotation matrices of the six rotation orders and the split of an affine matrix into rotation, scale and
// translation.
#pragma once

#include "foundation/VectorTypes.h"

namespace Veltra {

// The order of the three axis rotations as a product from left to right: ROT_XYZ is Rx * Ry * Rz, so applied to
// a column vector it rotates about z first, then y, then x.
enum RotationOrder : int { ROT_XYZ = 0, ROT_XZY = 1, ROT_YXZ = 2, ROT_YZX = 3, ROT_ZXY = 4, ROT_ZYX = 5 };

}  // namespace Veltra

// Fills matrix with the rotation of the three axis rotations (radians) applied in the given order, with a
// zero fourth column; an order outside 0 to 5 gives the identity.
void rotationMatrix(Veltra::Matrix<float>& matrix, int order, float angleX, float angleY, float angleZ);

// Splits matrix = rotation * scale + translation: the translation is the fourth column, the scale of each axis
// the length of the matching column of the 3 x 3 part, and the rotation the angles (radians) that
// rotationMatrix() turns back into the rotation for the same order. An order outside 0 to 5 is read as
// ROT_XYZ.
void decomposeMatrix(const Veltra::Matrix<float>& matrix, int order, Veltra::Vec3<float>& rotation,
                     Veltra::Vec3<float>& scale, Veltra::Vec3<float>& translation);
