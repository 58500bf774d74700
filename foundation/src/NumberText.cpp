#include "foundation/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "foundation/Log.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a number that std::from_chars found out of range is too large (rather than too small): the decimal
// order of its first significant digit plus its exponent is positive. Both are far from zero for such a number.
bool outOfRangeIsLarge(const char* begin, const char* end) {
    int64_t order = 0;
    bool significant = false, point = false;
    const char* p = begin;
    for (; p != end && (isDigit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            point = true;
        } else if (!significant && *p != '0') {
            significant = true;
            if (point) --order;
        } else if (!significant && point) {
            --order;
        } else if (significant && !point) {
            ++order;
        }
    }
    int64_t exponent = 0;
    bool negativeExponent = false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        for (; p != end && isDigit(*p); ++p) exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), int64_t(1) << 40);
    }
    return order + (negativeExponent ? -exponent : exponent) > 0;
}

}  // namespace

double readDecimalNumber(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end || *p == '+' || *p == '-') return 0.0;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(p, end, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        value = outOfRangeIsLarge(p, stop) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (error != std::errc())
        return 0.0;
    return negative ? -value : value;
}

namespace {

// The byte offset of the first number the toolkit's JSON parser cannot read without overflow, or npos. Its
// parser reads quoted strings (double or single quotes, a backslash escaping the next character) and numbers
// that start with a digit: integer digits, then an optional fraction and exponent.
size_t firstOverlongJsonNumber(std::string_view text) {
    constexpr uint64_t kLargestInteger = uint64_t(std::numeric_limits<int64_t>::max());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\') ++i;
            ++i;
            continue;
        }
        if (!isDigit(c)) {
            ++i;
            continue;
        }
        const size_t start = i;
        uint64_t integer = 0;
        bool tooLong = false;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            const uint64_t digit = uint64_t(text[i] - '0');
            if (integer > (kLargestInteger - digit) / 10) tooLong = true;
            else integer = integer * 10 + digit;
        }
        if (i < text.size() && text[i] == '.')
            for (++i; i < text.size() && isDigit(text[i]); ++i) {
            }
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
            for (; i < text.size() && text[i] == '0'; ++i) {
            }
            const size_t digits = i;
            for (; i < text.size() && isDigit(text[i]); ++i) {
            }
            if (i - digits > 9) tooLong = true;
        }
        if (tooLong) return start;
    }
    return std::string_view::npos;
}

}  // namespace

juce::var parseJsonText(const juce::String& text, const std::string& what) {
    const char* bytes = text.toRawUTF8();
    const size_t at = firstOverlongJsonNumber(std::string_view(bytes, text.getNumBytesAsUTF8()));
    if (at != std::string_view::npos) {
        logError("%s: the number at byte %llu is too long to read", what.c_str(), static_cast<unsigned long long>(at));
        return {};
    }
    return juce::JSON::parse(text);
}
