// Text forms of shared arrays as they appear in scene files.
#pragma once

#include <iosfwd>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"

namespace Veltra {

// Every element as an unsigned decimal, separated by single blanks.
void writeByteArray(std::ostream& out, const ConstRefArray<bool>* array);
void writeByteArray(std::ostream& out, const ConstRefArray<unsigned char>* array);
// Every element XML-escaped with quote doubling and enclosed in double quotes, separated by single blanks.
void writeStringArray(std::ostream& out, const ConstRefArray<char const*>* array);
// Twelve floats per matrix, row by row, separated by single blanks.
void writeMatrixArray(std::ostream& out, const ConstRefArray<Matrix<float>>* array);
// All bytes as one padded base64 text in the standard alphabet.
void writeBase64ByteArray(std::ostream& out, const ConstRefArray<unsigned char>* array);

}  // namespace Veltra
