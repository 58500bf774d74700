// The string-array copiers behind ConstRefArray<char const*>.
#include "foundation/RefArrays.h"

#include <cstring>

#include <juce_core/juce_core.h>

namespace {

char const* copyChars(const char* text, size_t length) {
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Builds the pointer array with copyOne(i); on a failed allocation frees what was made and rethrows.
template <typename CopyOne>
char const** copyStrings(uint64_t n, CopyOne copyOne) {
    char const** strings = new char const*[n]();
    try {
        for (uint64_t i = 0; i < n; ++i) strings[i] = copyOne(i);
    } catch (...) {
        freeCStringArray(strings, n);
        throw;
    }
    return strings;
}

}  // namespace

char const** copyCStringArray(char const* const* source, uint64_t n) {
    if (!source || n == 0) return nullptr;
    return copyStrings(n, [&](uint64_t i) { return source[i] ? copyChars(source[i], std::strlen(source[i])) : nullptr; });
}

char const** copyStdStringArray(std::string const* source, uint64_t n) {
    if (!source || n == 0) return nullptr;
    return copyStrings(n, [&](uint64_t i) { return copyChars(source[i].data(), source[i].size()); });
}

char const** copyJuceStringArray(juce::String const* source, uint64_t n) {
    if (!source || n == 0) return nullptr;
    return copyStrings(n, [&](uint64_t i) {
        const juce::String& text = source[i];
        return copyChars(text.toRawUTF8(), text.getNumBytesAsUTF8());
    });
}

void freeCStringArray(char const** strings, uint64_t n) noexcept {
    if (!strings) return;
    for (uint64_t i = 0; i < n; ++i) delete[] strings[i];
    delete[] strings;
}
