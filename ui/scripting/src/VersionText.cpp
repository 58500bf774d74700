// Scene versions as text.
#include "scripting/VersionText.h"

#include <cstdio>

namespace Veltra {

// Splits a version number into major, two-digit minor and four-digit build, leaving out a zero
// build: 3080200 gives "3.08.0200" and 3080000 gives "3.08".
std::string versionText(uint32_t version) {
    if (version >= 0xFFFFFFFEu) return "current";
    if (version == 0) return "1.00";
    char text[40];
    const uint32_t build = version % 10000;
    if (build != 0)
        std::snprintf(text, sizeof text, "%u.%02u.%04u", version / 1000000, (version % 1000000) / 10000, build);
    else
        std::snprintf(text, sizeof text, "%u.%02u", version / 1000000, (version % 1000000) / 10000);
    return text;
}

}  // namespace Veltra
