// Word splitting and number prefixes shared by the OBJ and MTL readers: whitespace is the six POSIX space
// characters, numbers are read as their longest decimal prefix (0 when there is none), without locale.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

namespace ObjText {

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The next whitespace-delimited word from p (advanced past it); empty at the end.
inline std::string_view nextWord(const char*& p, const char* end) {
    while (p < end && isSpace(*p)) ++p;
    const char* start = p;
    while (p < end && !isSpace(*p) && *p != '\0') ++p;
    return std::string_view(start, static_cast<size_t>(p - start));
}

// [p, end) without leading and trailing whitespace.
inline std::string_view trimmed(const char* p, const char* end) {
    while (p < end && isSpace(*p)) ++p;
    while (end > p && isSpace(end[-1])) --end;
    return std::string_view(p, static_cast<size_t>(end - p));
}

inline float parseFloatPrefix(std::string_view word) {
    const char* p = word.data();
    const char* end = p + word.size();
    if (p < end && *p == '+') ++p;
    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(p, end, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a float: what the C library gives (infinity or zero, keeping the sign).
        double wide = 0.0;
        std::from_chars(p, end, wide, std::chars_format::general);
        return static_cast<float>(wide);
    }
    return ec == std::errc() ? value : 0.0f;
}

// The longest signed decimal integer prefix, saturated at the range of int64.
inline int64_t parseIntPrefix(std::string_view word) {
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    uint64_t value = 0;
    constexpr uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        const uint64_t digit = static_cast<uint64_t>(word[i] - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

inline int32_t clampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace ObjText
