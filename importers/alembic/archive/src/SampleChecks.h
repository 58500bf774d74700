// The splitting of zero-terminated string values, shared by the scalar and array readers.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "ArchiveContext.h"

namespace Veltra::abc::detail {

// Splits bytes into count zero-terminated strings of Char; the text must end with the last terminator.
template <typename Char>
std::vector<std::basic_string<Char>> splitStrings(const ArchiveContext& context, const uint8_t* bytes, size_t size,
                                                  uint64_t count, uint64_t position) {
    // A partial last unit would otherwise be dropped by the division below.
    if (size % sizeof(Char) != 0)
        context.damaged("string values of " + std::to_string(size) + " bytes", position);
    const size_t units = size / sizeof(Char);
    size_t terminators = 0;
    // Counting the terminators first gives the splitting loop exactly count zeros to find, so its
    // scan for an end needs no bound of its own. It also ties count to the bytes present before
    // the vector is allocated. For char values, the bytes 'a', 0, 0 with a count of 2 give "a" and
    // an empty string, while a count of 1 is refused.
    for (size_t i = 0; i < units; ++i) {
        Char c;
        // Copied out, as bytes need not be aligned for Char.
        std::memcpy(&c, bytes + i * sizeof(Char), sizeof(Char));
        terminators += c == 0;
    }
    if (terminators != count || (units > 0 && bytes[size - 1] != 0) || (units == 0 && count != 0))
        context.damaged("string values hold " + std::to_string(terminators) + " terminated strings where " +
                            std::to_string(count) + " are needed",
                        position);
    std::vector<std::basic_string<Char>> strings(static_cast<size_t>(count));
    size_t start = 0;
    for (auto& text : strings) {
        size_t end = start;
        for (;; ++end) {
            Char c;
            std::memcpy(&c, bytes + end * sizeof(Char), sizeof(Char));
            if (c == 0) break;
        }
        text.resize(end - start);
        if (end > start) std::memcpy(text.data(), bytes + start * sizeof(Char), (end - start) * sizeof(Char));
        start = end + 1;
    }
    return strings;
}

}  // namespace Veltra::abc::detail
