// Rotation matrices of the six rotation orders and the split of an affine matrix into rotation angles, scale and
// translation, shared by the transform pins, the transform value nodes and the scripts' matrix module.
#pragma once

#include "foundation/VectorTypes.h"

namespace Veltra {

// The order of the three axis rotations as a product from left to right: ROT_XYZ is Rx * Ry * Rz, so applied to
// a column vector it rotates about z first, then y, then x.
enum RotationOrder : int { ROT_XYZ = 0, ROT_XZY = 1, ROT_YXZ = 2, ROT_YZX = 3, ROT_ZXY = 4, ROT_ZYX = 5 };

}  // namespace Veltra

// Fills matrix with the product of the three axis rotations (radians) in the given order, with a zero fourth
// column; an order outside 0 to 5 gives the identity. Sines and cosines are taken in double precision and rounded
// to float, the products are formed in float.
void rotationMatrix(Veltra::Matrix<float>& matrix, int order, float angleX, float angleY, float angleZ);

// Splits matrix = rotation * diag(scale) + translation: the translation is the fourth column, the scale the
// lengths of the first three columns, the sign of the middle axis's scale flipped when the matrix mirrors, and
// the rotation the angles (radians) of the given order. The two angles found by an arc tangent lie in
// [0, 2 pi), the arc-sine angle in [-pi/2, pi/2]; near gimbal lock (|sine| > 0.999) the last angle of the order's
// product is 0. Zero columns are replaced by perpendicular ones for the angles (their scale stays 0). An order
// outside 0 to 5 gives the rotation (0, 0, 0).
void decomposeMatrix(const Veltra::Matrix<float>& matrix, int order, Veltra::Vec3<float>& rotation,
                     Veltra::Vec3<float>& scale, Veltra::Vec3<float>& translation);
