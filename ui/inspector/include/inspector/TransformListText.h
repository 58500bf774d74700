// The text form of a scatter node's transform list, as its editor shows it and reads it back: one line per 3 x 4
// matrix, its 12 values in row order separated by one space, each written with nine significant digits (%.9g),
// so that a list written and read again keeps every float bit for bit. Reading is the number-list reader of
// scatter files: every 12 numbers make one transform.
#pragma once

#include <string>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"

namespace Veltra {

using TransformArray = ConstRefArray<Matrix<float>>;

// Appends the lines of the matrices to text.
void writeTransformList(const Matrix<float>* matrices, uint64_t count, std::string& text);
std::string transformListText(const TransformArray* matrices);

// The transforms of the UTF-8 text; an empty array when it holds no complete group of 12 numbers.
RefPtr<TransformArray> readTransformList(const char* text, size_t length);

}  // namespace Veltra
