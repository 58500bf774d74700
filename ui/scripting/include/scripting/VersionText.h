// The readable form of a scene version (major * 1000000 + minor * 10000 + build), as the item descriptions
// show version ranges.
#pragma once

#include <cstdint>
#include <string>

namespace Veltra {

// "current" for the open end of a range (0xFFFFFFFE and above), "1.00" for 0, otherwise "3.04" or, with a
// build number, "3.03.0005".
std::string versionText(uint32_t version);

}  // namespace Veltra
