// Escaping of file texts for log lines.
#include "LogText.h"

#include <cstdio>

namespace vdb {

std::string escapedForLog(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would compare below 0x20 without this cast;
        // with it, UTF-8 names pass through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Room for four characters and the terminating null, as in \x1B.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace vdb
