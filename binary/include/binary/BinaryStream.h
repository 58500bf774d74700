// The element level of the binary container format: strings, elements and the bodies of tables, groups
// and blobs, read from a BinaryInput and written to a std::ostream.
//
// Stream layout (little-endian, unpadded): an element is an int32 id, a one-byte type code and its payload;
// a table body is a u64 count and its elements in ascending id order; a group body a u64 count and its
// remaining elements in list order; a blob payload a compression-type byte, a u64 size and the bytes; a
// string a u32 length and the bytes. These functions never log: they throw std::runtime_error carrying
// the container's message ("failed to read POD", "unknown binary data type found", ...), and only the file
// level (BinaryTableFile.h) and the blob loader catch. The reading counterparts of the body writers are
// the reading constructors of BinaryTable, BinaryGroup and DelayedLoadBinaryBlob.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "binary/BinaryElement.h"

class BinaryBlob;
class BinaryGroup;
class BinaryInput;
class BinaryTable;

// Largest string the format can hold (its length is a u32).
inline constexpr uint64_t kMaxBinaryStringSize = 4294967295ull;

// Fills an empty element record with one element read from the input.
void readBinaryElement(BinaryInput& input, BinaryElement& element);
void writeBinaryElement(const BinaryElement& element, std::ostream& out);

std::string readBinaryString(BinaryInput& input);
void writeBinaryString(std::string_view text, std::ostream& out);

void writeBinaryTableBody(const BinaryTable& table, std::ostream& out);
// Writes the remaining elements: elements popped from the front are gone for good.
void writeBinaryGroupBody(const BinaryGroup& group, std::ostream& out);
void writeBinaryBlobBody(const BinaryBlob& blob, std::ostream& out);
