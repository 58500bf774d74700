// The text form of a scatter node's transform list, as its editor shows it and reads it back: the number lists of
// scatter files (one line of 12 values per transform, nine significant digits, read back bit for bit), between
// text and the attribute's shared array.
#pragma once

#include <string>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"

namespace Veltra {

using TransformArray = ConstRefArray<Matrix<float>>;

std::string transformListText(const TransformArray* matrices);

// The transforms of the UTF-8 text; an empty array when it holds no complete group of 12 numbers.
RefPtr<TransformArray> readTransformList(const char* text, size_t length);

}  // namespace Veltra
