// The text form of a toolbar's item ids in a layout file: each id in decimal followed by one blank.
#pragma once

#include <string>
#include <vector>

namespace Veltra {

// Splits at blanks (empty pieces dropped); every piece must be a decimal integer with an optional sign that fits
// in 32 bits, else the whole list is empty.
std::vector<int> parseToolbarIdList(const std::string& text);
std::string formatToolbarIdList(const std::vector<int>& ids);

}  // namespace Veltra
