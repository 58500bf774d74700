// Number formatting, the array writers of scene files and the base64 codec.
#include "nodes/ArrayText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/XmlText.h"
#include "FloatText.h"

namespace Veltra {

namespace {

// Decoding table entries beside the 6-bit values.
constexpr uint8_t kSkip = 0xFD;     // white space
constexpr uint8_t kEnd = 0xFE;      // "="
constexpr uint8_t kInvalid = 0xFF;  // outside the alphabet

using DecodeTable = std::array<uint8_t, 256>;

// Builds the reverse of an alphabet of at least 64 characters: the character at position i maps to
// i. The table starts as all invalid, so any byte not named here, including those above 127, is
// treated as foreign. White space and "=" are entered last.
DecodeTable makeDecodeTable(const char* alphabet) {
    DecodeTable table;
    table.fill(kInvalid);
    for (uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) table[c] = kSkip;
    table['='] = kEnd;
    return table;
}

// The alphabets are constant-initialised, so these tables are complete before main runs.
const DecodeTable standardDecodeTable = makeDecodeTable(base64Alphabet);
const DecodeTable urlSafeDecodeTable = makeDecodeTable(base64UrlAlphabet);

// Characters needed for length bytes; throws std::length_error when that does not fit a size_t.
size_t encodedLength(size_t length, bool urlSafe) {
    // The test keeps full at or below SIZE_MAX - 4, so adding the last group below cannot wrap
    // around.
    if (length / 3 > (SIZE_MAX - 4) / 4) throw std::length_error("base64 text too long");
    const size_t full = (length / 3) * 4;
    const size_t rest = length % 3;
    if (rest == 0) return full;
    // The URL-safe form has no padding. Four bytes leave a rest of 1 and need 4 + 2 = 6 characters
    // there, but 8 in the standard form; five bytes need 7 and 8.
    return full + (urlSafe ? rest + 1 : 4);
}

}  // namespace

// Returns the end of the text and writes no terminator; out must have room for kNumberTextCapacity
// characters. The general conversion below runs only when formatFloatG6 returns null.
char* formatFloat(char* out, float value) {
    if (char* end = floattext::formatFloatG6(out, value)) return end;
    // Handled here because std::to_chars may add a sign or a payload to a NaN; this way each NaN
    // reaching this point reads the same.
    if (std::isnan(value)) {
        std::memcpy(out, "nan", 3);
        return out + 3;
    }
    // Six significant digits in the style of %g, independent of the locale: 1234567 becomes
    // 1.23457e+06. Widening to double is exact and does not alter the value.
    return std::to_chars(out, out + kNumberTextCapacity, static_cast<double>(value), std::chars_format::general, 6)
        .ptr;
}

char* formatInt(char* out, int32_t value) { return std::to_chars(out, out + kNumberTextCapacity, value).ptr; }

void NumberTextWriter::flush() {
    if (used_ > 0) out_.write(buffer_, static_cast<std::streamsize>(used_));
    used_ = 0;
}

void writeBoolArray(std::ostream& out, const ConstRefArray<bool>* array) { writeNumberArray(out, array); }

void writeByteArray(std::ostream& out, const ConstRefArray<unsigned char>* array) {
    if (array == nullptr || array->empty()) return;
    NumberTextWriter writer(out);
    // Widened so that the byte goes to the writer as an integer and not as a character.
    for (unsigned char v : *array) writer.add(static_cast<int32_t>(v));
}

void writeStringArray(std::ostream& out, const ConstRefArray<char const*>* array) {
    if (array == nullptr) return;
    for (uint64_t i = 0; i < array->size(); ++i) {
        if (i > 0) out << ' ';
        // A null entry is written as an empty pair of quotes, so the entries after it keep their
        // positions.
        const char* text = (*array)[i];
        out << '"' << xmlEscape(text != nullptr ? text : "", true) << '"';
    }
}

void writeMatrixArray(std::ostream& out, const ConstRefArray<Matrix<float>>* array) { writeNumberArray(out, array); }

void writeBase64ByteArray(std::ostream& out, const ConstRefArray<unsigned char>* array) {
    if (array == nullptr || array->empty()) return;
    // The text is built completely before anything is written, so a failed encoding leaves the
    // stream untouched.
    std::string text;
    if (base64Encode(array->data(), static_cast<size_t>(array->size()), text, false)) out << text;
}

bool base64Encode(const unsigned char* bytes, size_t length, std::string& text, bool urlSafe) {
    const char* alphabet = urlSafe ? base64UrlAlphabet : base64Alphabet;
    // Covers both the length_error of encodedLength and a failed allocation. text is already
    // cleared by a failure in either, so the caller gets an empty text with false.
    try {
        text.clear();
        text.resize(encodedLength(length, urlSafe));
    } catch (const std::exception& e) {
        logError("Cannot allocate memory for encode buffer %s", e.what());
        return false;
    }
    char* p = text.data();
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // Three bytes make 24 bits, cut into four 6-bit indices from the top: 77, 97, 110 give 19,
        // 22, 5, 46.
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        p[0] = alphabet[v >> 18];
        p[1] = alphabet[(v >> 12) & 63];
        p[2] = alphabet[(v >> 6) & 63];
        p[3] = alphabet[v & 63];
        p += 4;
    }
    const size_t rest = length - i;
    if (rest > 0) {
        // The missing bytes count as zero bits. A single byte 77 gives the indices 19 and 16,
        // followed by "==" in the standard form; two bytes give three indices and one "=". This
        // has to write exactly what encodedLength counted.
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
        *p++ = alphabet[v >> 18];
        *p++ = alphabet[(v >> 12) & 63];
        if (rest == 2) *p++ = alphabet[(v >> 6) & 63];
        if (!urlSafe) {
            if (rest == 1) *p++ = '=';
            *p++ = '=';
        }
    }
    return true;
}

// bytes and text must be different strings, since text is cleared before bytes is read.
bool base64Encode(const std::string& bytes, std::string& text, bool urlSafe) {
    return base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text, urlSafe);
}

bool base64Decode(const char* text, size_t length, std::vector<unsigned char>& bytes, bool urlSafe,
                  bool foreignEndsText) {
    const DecodeTable& table = urlSafe ? urlSafeDecodeTable : standardDecodeTable;
    bytes.clear();
    try {
        // An upper bound: three bytes for each four characters and three more for a remainder.
        // White space and padding only make it too large, and the final resize trims it.
        bytes.resize(length / 4 * 3 + (length % 4 != 0 ? 3 : 0));
    } catch (const std::exception& e) {
        logError("Cannot allocate memory for decode buffer %s", e.what());
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + length;
    unsigned char* out = bytes.data();
    // Four characters at a time while they are all in the alphabet; anything else goes the careful way.
    uint32_t group = 0;
    int filled = 0;
    while (p < end) {
        // The fast loop may start only between groups; with characters already in group it would
        // lose them. After a line break the slow path completes any open group, then the fast loop
        // takes over again.
        if (filled == 0) {
            while (end - p >= 4) {
                const uint8_t a = table[p[0]], b = table[p[1]], c = table[p[2]], d = table[p[3]];
                // The three markers all have bits above the low six set, so one OR of the four
                // entries reveals any of them.
                if ((a | b | c | d) >= 64) break;
                const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | d;
                out[0] = static_cast<unsigned char>(v >> 16);
                out[1] = static_cast<unsigned char>(v >> 8);
                out[2] = static_cast<unsigned char>(v);
                out += 3;
                p += 4;
            }
            if (p == end) break;
        }
        const uint8_t value = table[*p++];
        if (value == kSkip) continue;
        // Everything after the first "=" is ignored, and with foreignEndsText the same holds for
        // the first foreign character. Without it, a foreign character discards all output and
        // fails.
        if (value == kEnd || (value == kInvalid && foreignEndsText)) break;
        if (value == kInvalid) {
            bytes.clear();
            return false;
        }
        group = (group << 6) | value;
        if (++filled == 4) {
            out[0] = static_cast<unsigned char>(group >> 16);
            out[1] = static_cast<unsigned char>(group >> 8);
            out[2] = static_cast<unsigned char>(group);
            out += 3;
            group = 0;
            filled = 0;
        }
    }
    // Two characters carry 12 bits, of which the low 4 are filler: indices 19 and 16 make 1232,
    // and 1232 >> 4 is 77. Three carry 18 bits, giving two bytes and 2 filler bits. One leftover
    // character yields no byte.
    if (filled == 2) {
        *out++ = static_cast<unsigned char>(group >> 4);
    } else if (filled == 3) {
        *out++ = static_cast<unsigned char>(group >> 10);
        *out++ = static_cast<unsigned char>(group >> 2);
    }
    bytes.resize(static_cast<size_t>(out - bytes.data()));
    return true;
}

bool base64Decode(const std::string& text, std::vector<unsigned char>& bytes, bool urlSafe) {
    return base64Decode(text.data(), text.size(), bytes, urlSafe);
}

bool base64Decode(const std::string& text, std::string& bytes, bool urlSafe) {
    // Decoding goes through a separate buffer, so text and bytes may be the same string. On
    // failure bytes ends up empty.
    std::vector<unsigned char> decoded;
    if (!base64Decode(text.data(), text.size(), decoded, urlSafe)) {
        bytes.clear();
        return false;
    }
    bytes.assign(decoded.begin(), decoded.end());
    return true;
}

}  // namespace Veltra
