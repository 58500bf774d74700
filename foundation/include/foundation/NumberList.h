// Reading lists of numbers (scatter transform files, pasted transforms) into 3 x 4 matrices, and writing
// matrices as such a list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"

namespace juce {
class File;
class MemoryBlock;
}  // namespace juce

using MatrixList = SourceArray<Veltra::Matrix<float>>;

// True for the digits and ".eE+-"; false for 0 and everything else.
bool isNumberChar(unsigned codePoint);

// Every 12 numbers of the UTF-8 text become one matrix, row by row; an incomplete last group is dropped.
// Any non-number characters may separate the numbers; a run of number characters without a digit (the "e" of a
// word, a lone "-" or ".") is no number and is skipped. A code point 0 ends the text.
void parseMatrixList(const char* text, size_t length, MatrixList& matrices);
void parseMatrixList(const juce::MemoryBlock& text, MatrixList& matrices);
void parseMatrixList(const char* text, MatrixList& matrices);
// False when the file cannot be read.
bool parseMatrixList(const juce::File& file, MatrixList& matrices);

// Appends one line per matrix to text: its 12 values in row order separated by one space, each with nine
// significant digits as %.9g writes the value widened to double, so that reading the list back gives every
// float bit for bit.
void writeMatrixList(const Veltra::Matrix<float>* matrices, uint64_t count, std::string& text);
