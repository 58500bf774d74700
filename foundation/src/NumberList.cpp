// Number lists read into 3 x 4 matrices and written from them.
#include "foundation/NumberList.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include <juce_core/juce_core.h>

#include "foundation/NumberText.h"

namespace {

// The number characters among the bytes.
struct NumberBytes {
    bool table[256] = {};
    constexpr NumberBytes() {
        for (const char c : "0123456789.eE+-")
            if (c != 0) table[static_cast<unsigned char>(c)] = true;
    }
};
constexpr NumberBytes kNumberBytes;

}  // namespace

bool isNumberChar(unsigned codePoint) {
    if (codePoint == 0) return false;
    if (codePoint >= '0' && codePoint <= '9') return true;
    return codePoint < 128 && std::strchr(".eE+-", static_cast<int>(codePoint)) != nullptr;
}

void parseMatrixList(const char* text, size_t length, MatrixList& matrices) {
    // Every number character is ASCII and no byte of a multi-byte UTF-8 sequence is, so the bytes are scanned
    // as they stand; a NUL ends the text.
    if (const void* nul = length > 0 ? std::memchr(text, 0, length) : nullptr)
        length = size_t(static_cast<const char*>(nul) - text);
    const char* p = text;
    const char* const stop = text + length;
    const auto numberByte = [](char c) { return kNumberBytes.table[static_cast<unsigned char>(c)]; };

    float slots[12];
    int filled = 0;
    while (p != stop) {
        if (!numberByte(*p)) {
            ++p;
            continue;
        }
        // The run of number characters is one number (the longest that can be read at its start); a run
        // without a digit ("e", "-", ".") is a word or a mark and gives none.
        const char* start = p;
        bool digit = false;
        for (; p != stop && numberByte(*p); ++p) digit = digit || (*p >= '0' && *p <= '9');
        if (!digit) continue;
        slots[filled++] = static_cast<float>(readDecimalNumber(std::string_view(start, size_t(p - start))));
        if (filled == 12) {
            Veltra::Matrix<float> m;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) m.m[r][c] = slots[r * 4 + c];
            matrices.append(m);
            filled = 0;
        }
    }
}

void parseMatrixList(const juce::MemoryBlock& text, MatrixList& matrices) {
    parseMatrixList(static_cast<const char*>(text.getData()), text.getSize(), matrices);
}

void parseMatrixList(const char* text, MatrixList& matrices) {
    if (text != nullptr) parseMatrixList(text, std::strlen(text), matrices);
}

bool parseMatrixList(const juce::File& file, MatrixList& matrices) {
    juce::MemoryBlock content;
    if (!file.loadFileAsData(content)) return false;
    parseMatrixList(content, matrices);
    return true;
}

void writeMatrixList(const Veltra::Matrix<float>* matrices, uint64_t count, std::string& text) {
    // A value takes at most 15 characters ("-1.17549435e-38"); each gets 16 and its separator.
    constexpr size_t kValueCapacity = 16;
    constexpr size_t kLineCapacity = 12 * (kValueCapacity + 1);
    size_t used = text.size();
    text.resize(used + kLineCapacity * count);
    char* out = text.data() + used;
    for (uint64_t i = 0; i < count; ++i) {
        const Veltra::Matrix<float>& m = matrices[i];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                // std::to_chars with a precision gives the digits of printf's %.9g.
                out = std::to_chars(out, out + kValueCapacity, static_cast<double>(m.m[r][c]), std::chars_format::general, 9).ptr;
                *out++ = r == 2 && c == 3 ? '\n' : ' ';
            }
    }
    text.resize(static_cast<size_t>(out - text.data()));
}
