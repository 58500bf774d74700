#include "foundation/TransformMath.h"

void rotationMatrix(Veltra::Matrix<float>& matrix, int, float, float, float) {
    matrix = Veltra::Matrix<float>::identity();
}

void decomposeMatrix(const Veltra::Matrix<float>&, int, Veltra::Vec3<float>& rotation, Veltra::Vec3<float>& scale,
                     Veltra::Vec3<float>& translation) {
    rotation = {0, 0, 0};
    scale = {1, 1, 1};
    translation = {0, 0, 0};
}
