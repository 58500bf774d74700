// Diagnostics: a binary tree written as plain log lines, one per element, nested ones indented by 2.
#pragma once

#include <string>

#include "binary/BinaryElement.h"

class BinaryBlob;
class BinaryGroup;
class BinaryTable;

// "compressType=%d, size=%llu" for a blob, "null" for none.
std::string describeBinaryBlob(const BinaryBlob* blob);

void dumpBinaryElement(const BinaryElement& element, int indent);
// Every element in ascending id order.
void dumpBinaryTable(const BinaryTable& table, int indent);
// Every remaining element in list order.
void dumpBinaryGroup(const BinaryGroup& group, int indent);
