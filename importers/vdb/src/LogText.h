// Grid names as they appear in log lines: a file's names may hold any bytes, so control characters are escaped
// ("\n" as the two characters \ and n, the others as \xHH) and a line stays one line.
#pragma once

#include <string>

namespace vdb {

std::string escapedForLog(const std::string& text);

}  // namespace vdb
