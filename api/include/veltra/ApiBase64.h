// Base64 of RFC 4648 for plug-ins: the standard alphabet with "=" padding or the URL-safe one without.
#ifndef VELTRA_API_BASE64_H
#define VELTRA_API_BASE64_H

#include <cstddef>

#include "veltra/ApiTypes.h"

namespace Veltra {

class VELTRA_API ApiBase64 {
public:
    ApiBase64() = delete;

    // Sets result to a new block holding the text (no terminating zero, no line breaks); false only when
    // memory runs out (logged), result then unchanged. An empty input gives a zero-length block.
    static bool encode(const void* bytes, size_t count, ApiArray<char>& result, bool urlSafe);
    // Sets result to a new block holding the decoded bytes. White space is skipped; "=" or any character
    // outside the alphabet ends the text, keeping what came before. False only when memory runs out (logged).
    static bool decode(const char* text, size_t length, ApiArray<char>& result, bool urlSafe);
    // Frees the block of a result of encode or decode and empties it; an empty result is left as it is.
    // Both calls overwrite their result without freeing it: clean a result up before reusing it.
    static void cleanupResult(ApiArray<char>& result);
};

}  // namespace Veltra

#endif  // VELTRA_API_BASE64_H
