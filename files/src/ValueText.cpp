// The value text reader, the quoted string list and base64 byte arrays.
#include "files/ValueText.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "nodes/ArrayText.h"

namespace Veltra {

namespace {

// Turns attribute text into values: a reader for numbers and booleans separated by white space, a
// splitter for quoted strings, and a decoder for base64 bytes. The reader skips white space,
// parses at its position and moves on only past what it accepted, so after a failed number the
// same token can be read as another type. White space is the blank and the codes from tab to
// carriage return, whatever the locale.
constexpr bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

ValueTextReader::ValueTextReader(const char* text) : ValueTextReader(text, std::strlen(text)) {}

void ValueTextReader::skipWhite() {
    while (p_ < end_ && isWhite(*p_)) ++p_;
}

bool ValueTextReader::atEnd() {
    skipWhite();
    return p_ == end_;
}

bool ValueTextReader::read(int32_t& value) {
    skipWhite();
    const char* start = p_;
    // from_chars accepts no leading plus, so it is skipped here: "+7" gives 7. In "+-7" it stays,
    // which makes the parse fail.
    if (start < end_ && *start == '+' && start + 1 < end_ && *(start + 1) != '-') ++start;
    int32_t parsed;
    const auto [ptr, ec] = std::from_chars(start, end_, parsed);
    if (ec != std::errc()) return false;
    value = parsed;
    // Parsing ends at the first character that does not fit: "12abc" gives 12 and leaves "abc" to
    // be read next.
    p_ = ptr;
    return true;
}

bool ValueTextReader::read(float& value) {
    skipWhite();
    const char* start = p_;
    if (start < end_ && *start == '+' && start + 1 < end_ && *(start + 1) != '-') ++start;
    float parsed;
    const auto [ptr, ec] = std::from_chars(start, end_, parsed, std::chars_format::general);
    if (ec != std::errc()) return false;
    value = parsed;
    p_ = ptr;
    return true;
}

bool ValueTextReader::read(bool& value) {
    skipWhite();
    if (p_ == end_) return false;
    const char* start = p_;
    while (p_ < end_ && !isWhite(*p_)) ++p_;
    const std::string_view token(start, static_cast<size_t>(p_ - start));
    // Any token other than "false" and "0" counts as true, and the comparison is case sensitive.
    value = !(token == "false" || token == "0");
    return true;
}

void splitQuotedStrings(const char* text, std::vector<std::string>& strings) {
    const char* p = text;
    while (true) {
        while (*p != '\0' && isWhite(*p)) ++p;
        if (*p == '\0') return;
        // The entry is added before its text is parsed, so a pair of quotes with nothing between
        // them yields an empty string.
        std::string& s = strings.emplace_back();
        if (*p == '"') {
            ++p;
            while (*p != '\0') {
                if (*p == '"') {
                    // A doubled quote stands for one quote character: "say ""hi""" yields say
                    // "hi". A single one closes the string, and a missing closing quote lets it
                    // run to the end of the text.
                    if (p[1] != '"') {
                        ++p;
                        break;
                    }
                    p += 2;
                    s += '"';
                } else {
                    const char* run = p;
                    while (*p != '\0' && *p != '"') ++p;
                    s.append(run, static_cast<size_t>(p - run));
                }
            }
        } else {
            const char* run = p;
            while (*p != '\0' && !isWhite(*p)) ++p;
            s.assign(run, static_cast<size_t>(p - run));
        }
    }
}

bool appendBase64Bytes(const char* text, SourceArray<unsigned char>& bytes) {
    std::vector<unsigned char> decoded;
    // Decoding goes to a temporary, so text that is not valid base64 leaves bytes unchanged.
    if (!base64Decode(text, std::strlen(text), decoded, false)) return false;
    bytes.append(decoded.data(), decoded.size());
    return true;
}

}  // namespace Veltra
