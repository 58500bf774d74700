/*
 * Implements a string that owns its bytes and counts positions and lengths in bytes, with code
 * points stored as UTF-8 of up to three bytes. data_ points either to the shared gEmptyBuffer or
 * to a malloc block of length_ + 1 bytes ending in a zero, and release() tells the two apart by
 * address. Searching, cutting, replacing and case changes leave the string as it is and return
 * positions or new strings. Letter case and white space are handled for ASCII only.
 */
#include "package/base/mString.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Lets an empty string point to terminated text without an allocation. It is shared, so it must
// never be freed or given other content.
char gEmptyBuffer[1] = {0};

char* allocate(int32_t length) {
    char* p = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    // Running out of memory ends the program, so callers use the result without a check.
    if (!p) std::abort();
    p[length] = 0;
    return p;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads an integer from p (bounded by end): "0x" hexadecimal, else an optional '-' and decimal digits.
uint64_t parseInteger(const char* p, const char* end, bool* negative) {
    uint64_t value = 0;
    *negative = false;
    // The prefix is tested before the sign, so "-0x10" is read as decimal and stops at the 'x'
    // with 0.
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        for (p += 2; p < end && hexDigit(*p) >= 0; ++p) value = value * 16 + static_cast<uint64_t>(hexDigit(*p));
        return value;
    }
    if (p < end && *p == '-') {
        *negative = true;
        ++p;
    }
    // Stops at the first byte that is no digit; text without digits gives 0. Values too large wrap
    // modulo 2^64.
    for (; p < end && *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<uint64_t>(*p - '0');
    return value;
}

}  // namespace

// Writes one to three bytes without a terminator and returns their number. 0xE9 becomes C3 A9, and
// 0x20AC becomes E2 82 AC.
int mEncodeCodePoint(int32_t c, char out[3]) {
    uint32_t u = static_cast<uint32_t>(c);
    if (u < 128) {
        out[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 2048) {
        out[0] = static_cast<char>((u >> 6) | 0xC0);
        out[1] = static_cast<char>((u & 0x3F) | 0x80);
        return 2;
    }
    out[0] = static_cast<char>(((u >> 12) | 0xE0) & 0xFF);
    out[1] = static_cast<char>(((u >> 6) & 0x3F) | 0x80);
    out[2] = static_cast<char>((u & 0x3F) | 0x80);
    return 3;
}

mString::mString() : data_(gEmptyBuffer), length_(0) {}

mString::mString(const char* text) : data_(gEmptyBuffer), length_(0) {
    if (text && *text) {
        length_ = static_cast<int32_t>(std::strlen(text));
        data_ = allocate(length_);
        std::memcpy(data_, text, static_cast<size_t>(length_));
    }
}

// Copies exactly length bytes, so the source needs no terminator and may contain zeros.
mString::mString(const char* bytes, int32_t length) : data_(gEmptyBuffer), length_(0) {
    if (length > 0) {
        length_ = length;
        data_ = allocate(length);
        std::memcpy(data_, bytes, static_cast<size_t>(length));
    }
}

// Reserves room for the caller to fill. The length already counts in full and the final terminator
// is set, but the bytes after the first are undefined until written.
mString::mString(int32_t length) : data_(gEmptyBuffer), length_(0) {
    if (length > 0) {
        length_ = length;
        data_ = allocate(length);
        data_[0] = 0;
    }
}

mString::mString(const mString& other) : mString(other.data_, other.length_) {}

mString::mString(mString&& other) noexcept : data_(other.data_), length_(other.length_) {
    // The source goes back to the empty buffer; otherwise both destructors would free the same
    // block.
    other.data_ = gEmptyBuffer;
    other.length_ = 0;
}

mString::~mString() {
    release();
    data_ = nullptr;
}

void mString::release() {
    if (data_ && data_ != gEmptyBuffer) std::free(data_);
    data_ = gEmptyBuffer;
    length_ = 0;
}

mString& mString::operator=(const mString& other) {
    if (this != &other) {
        // The copy is complete before the old buffer is released by the move.
        mString copy(other);
        *this = std::move(copy);
    }
    return *this;
}

mString& mString::operator=(mString&& other) noexcept {
    // Without this test a move onto itself would free the very block it is about to take.
    if (this != &other) {
        release();
        data_ = other.data_;
        length_ = other.length_;
        other.data_ = gEmptyBuffer;
        other.length_ = 0;
    }
    return *this;
}

// Takes ownership of a malloc buffer, which needs room for length + 1 bytes because the terminator
// is written here. If the length is zero or less, the buffer is freed and an empty string
// returned.
mString mString::adopt(char* buffer, int32_t length) {
    mString s;
    if (!buffer) return s;
    if (length <= 0) {
        std::free(buffer);
        return s;
    }
    buffer[length] = 0;
    s.data_ = buffer;
    s.length_ = length;
    return s;
}

mString mString::fromCodePoints(const int32_t* codePoints) {
    if (!codePoints || !codePoints[0]) return mString();
    int32_t length = 0;
    char tmp[3];
    // The first pass only measures, so that the second can write into a block of exactly the right
    // size. For 0x41 and 0xE9 that is 1 + 2 = 3 bytes.
    for (const int32_t* p = codePoints; *p; ++p) length += mEncodeCodePoint(*p, tmp);
    mString s(length);
    char* out = s.data_;
    for (const int32_t* p = codePoints; *p; ++p) out += mEncodeCodePoint(*p, out);
    return s;
}

mString mString::format(const char* fmt, ...) {
    if (!fmt) return mString();
    size_t size = 1024 + 2 * std::strlen(fmt);
    char* buffer = static_cast<char*>(std::malloc(size));
    if (!buffer) std::abort();
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buffer, size, fmt, args);
    va_end(args);
    // vsnprintf returns the length it would have needed. With the format "%s" the buffer has 1028
    // bytes, so longer results are cut to 1027.
    int32_t length = n < 0 ? 0 : (static_cast<size_t>(n) >= size ? static_cast<int32_t>(size - 1) : n);
    return adopt(buffer, length);
}

std::unique_ptr<int32_t[]> mString::toCodePoints() const {
    // Every code point uses at least one byte, so length_ entries are enough, plus one for the
    // closing 0.
    std::unique_ptr<int32_t[]> out(new int32_t[static_cast<size_t>(length_) + 1]);
    int32_t n = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(data_);
    int32_t i = 0;
    while (i < length_) {
        uint8_t b = p[i];
        // Tests that the k-th byte after i lies inside the string and has the form 10xxxxxx, so a
        // sequence cut off at the end is not read past it.
        auto cont = [&](int32_t k) { return i + k < length_ && (p[i + k] & 0xC0) == 0x80; };
        if (b < 0x80) {
            out[n++] = b;
            i += 1;
        } else if ((b & 0xE0) == 0xC0 && cont(1)) {
            out[n++] = ((b & 0x1F) << 6) | (p[i + 1] & 0x3F);
            i += 2;
        } else if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
            out[n++] = ((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            i += 3;
        } else {
            // A byte that starts no complete sequence of up to three bytes becomes one '?', and
            // decoding resumes at the next byte. A four-byte sequence thus gives four of them.
            out[n++] = '?';
            i += 1;
        }
    }
    out[n] = 0;
    return out;
}

bool mString::matchesAt(const mString& other, int32_t position) const {
    // Subtracting the position instead of adding the lengths avoids overflow. An empty text
    // matches at every position from 0 to length_.
    if (position < 0 || position > length_ || other.length_ > length_ - position) return false;
    return std::memcmp(data_ + position, other.data_, static_cast<size_t>(other.length_)) == 0;
}

int32_t mString::find(int32_t codePoint, int32_t start, int32_t count) const {
    char bytes[3];
    int n = mEncodeCodePoint(codePoint, bytes);
    return find(mString(bytes, n), start, count);
}

int32_t mString::find(const mString& text, int32_t start, int32_t count) const {
    if (start < 0) start = 0;
    // count limits where a match may start, not where it ends: looking for "cd" in "abcd" from 0
    // with count 3 finds 2. A negative count searches to the end.
    int64_t limit = count < 0 ? length_ : static_cast<int64_t>(start) + count;
    if (limit > length_) limit = length_;
    for (int32_t i = start; i < limit; ++i)
        if (matchesAt(text, i)) return i;
    return -1;
}

int32_t mString::findLast(int32_t codePoint, int32_t start, int32_t count) const {
    char bytes[3];
    int n = mEncodeCodePoint(codePoint, bytes);
    return findLast(mString(bytes, n), start, count);
}

int32_t mString::findLast(const mString& text, int32_t start, int32_t count) const {
    // A start outside the string means the last byte. For an empty string it becomes -1, the loop
    // does not run and the result is -1.
    if (start < 0 || start >= length_) start = length_ - 1;
    // The start itself is tested in addition to count positions before it: start 5 with count 2
    // tries 5, 4 and 3.
    int64_t low = count < 0 ? 0 : static_cast<int64_t>(start) - count;
    if (low < 0) low = 0;
    for (int64_t i = start; i >= low; --i)
        if (matchesAt(text, static_cast<int32_t>(i))) return static_cast<int32_t>(i);
    return -1;
}

mString mString::substr(int32_t position, int32_t count) const {
    if (position < 0 || position >= length_) return mString();
    // A negative or too large count means everything up to the end.
    if (count < 0 || count > length_ - position) count = length_ - position;
    return mString(data_ + position, count);
}

mString mString::remove(int32_t position, int32_t count) const {
    if (position < 0 || position >= length_) return mString();
    if (count < 0 || count > length_ - position) count = length_ - position;
    // If everything is removed, s uses the shared empty buffer, and both copies below have length
    // 0.
    mString s(length_ - count);
    std::memcpy(s.data_, data_, static_cast<size_t>(position));
    std::memcpy(s.data_ + position, data_ + position + count, static_cast<size_t>(length_ - position - count));
    return s;
}

mString mString::replace(int32_t from, int32_t to) const {
    // In UTF-8 a byte below 128 is never part of a longer character, so single bytes can be
    // swapped in place without changing the length.
    if (from >= 0 && from < 128 && to >= 0 && to < 128) {
        mString s(*this);
        for (int32_t i = 0; i < s.length_; ++i)
            if (s.data_[i] == static_cast<char>(from)) s.data_[i] = static_cast<char>(to);
        return s;
    }
    char a[3], b[3];
    int na = mEncodeCodePoint(from, a);
    int nb = mEncodeCodePoint(to, b);
    return replace(mString(a, na), mString(b, nb));
}

mString mString::replace(const mString& text, const mString& with) const {
    if (text.length_ <= 0) return *this;
    int32_t occurrences = 0;
    for (int32_t i = 0; i <= length_ - text.length_;) {
        if (matchesAt(text, i)) {
            ++occurrences;
            // Skips the whole match, so matches do not overlap: replacing "aa" by "b" in "aaa"
            // counts one and gives "ba".
            i += text.length_;
        } else {
            ++i;
        }
    }
    if (occurrences == 0) return *this;
    int64_t newLength = static_cast<int64_t>(length_) + static_cast<int64_t>(occurrences) * (with.length_ - text.length_);
    mString s(static_cast<int32_t>(newLength));
    char* out = s.data_;
    // Walks through the text exactly as the counting loop does; if the two differed, the output
    // would not fit the block.
    for (int32_t i = 0; i < length_;) {
        if (matchesAt(text, i)) {
            std::memcpy(out, with.data_, static_cast<size_t>(with.length_));
            out += with.length_;
            i += text.length_;
        } else {
            *out++ = data_[i++];
        }
    }
    return s;
}

// Counts how many bytes in a row, from start on, occur in set: for "  ab" and a set of one blank
// the result is 2.
int32_t mString::span(const mString& set, int32_t start, int32_t count) const {
    if (start < 0) start = 0;
    int64_t limit = count < 0 ? length_ : static_cast<int64_t>(start) + count;
    if (limit > length_) limit = length_;
    int32_t n = 0;
    for (int64_t i = start; i < limit; ++i, ++n)
        if (!std::memchr(set.data_, data_[i], static_cast<size_t>(set.length_))) break;
    return n;
}

mString mString::token(int32_t start, const mString& delimiters, int32_t* end) const {
    if (start < 0) start = 0;
    int32_t i = start;
    while (i < length_ && !std::memchr(delimiters.data_, data_[i], static_cast<size_t>(delimiters.length_))) ++i;
    // Points to the delimiter, or to length_ if none is left. For "a,b" the first call gives "a"
    // and end 1; going on from 2 gives "b" and end 3.
    if (end) *end = i < length_ ? i : length_;
    return start < length_ ? mString(data_ + start, i - start) : mString();
}

mString mString::toUpper() const {
    mString s(*this);
    for (int32_t i = 0; i < s.length_; ++i)
        if (s.data_[i] >= 'a' && s.data_[i] <= 'z') s.data_[i] = static_cast<char>(s.data_[i] - 'a' + 'A');
    return s;
}

mString mString::toLower() const {
    mString s(*this);
    for (int32_t i = 0; i < s.length_; ++i) s.data_[i] = lowerAscii(s.data_[i]);
    return s;
}

mString mString::trim() const {
    int32_t b = 0, e = length_;
    while (b < e && isSpace(data_[b])) ++b;
    while (e > b && isSpace(data_[e - 1])) --e;
    // In a string of white space only, b has reached e, and the result is empty.
    return mString(data_ + b, e - b);
}

int64_t mString::toInt64() const {
    bool negative;
    uint64_t v = parseInteger(data_, data_ + length_, &negative);
    // The negation is done on the unsigned value, where it wraps instead of overflowing.
    return static_cast<int64_t>(negative ? 0 - v : v);
}

// Keeps the low 32 bits, so "4294967297" gives 1.
int32_t mString::toInt() const { return static_cast<int32_t>(toInt64()); }

double mString::toDouble() const {
    const char* p = data_;
    const char* end = data_ + length_;
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        bool negative;
        return static_cast<double>(parseInteger(p, end, &negative));
    }
    bool negative = false, fraction = false;
    double value = 0.0, scale = 1.0;
    for (; p < end; ++p) {
        char c = *p;
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            if (fraction) {
                // Each digit after the point counts a tenth of the previous one: in "12.5e-1" the
                // 5 adds 0.5, and the exponent then scales 12.5 to about 1.25.
                scale *= 0.1;
                value += (c - '0') * scale;
            } else {
                value = value * 10.0 + (c - '0');
            }
        } else if (c == 'e' || c == 'E') {
            const char* q = p + 1;
            const char* stop = q;
            while (stop < end && *stop != '+') ++stop;
            bool expNegative;
            uint64_t magnitude = parseInteger(q, stop, &expNegative);
            double exponent = static_cast<double>(magnitude);
            value *= std::pow(10.0, expNegative ? -exponent : exponent);
            break;
        } else {
            // Any other character ends the number and keeps what was read, so "3.5px" gives 3.5.
            break;
        }
    }
    return negative ? -value : value;
}

float mString::toFloat() const { return static_cast<float>(toDouble()); }

mString operator+(const mString& a, const mString& b) {
    int64_t total = static_cast<int64_t>(a.length()) + b.length();
    mString s(static_cast<int32_t>(total));
    if (total > 0) {
        std::memcpy(s.data(), a.c_str(), static_cast<size_t>(a.length()));
        std::memcpy(s.data() + a.length(), b.c_str(), static_cast<size_t>(b.length()));
    }
    return s;
}

namespace {

template <bool FoldCase>
int compareBytes(const mString& a, const mString& b) {
    const char* pa = a.c_str();
    const char* pb = b.c_str();
    int32_t la = a.length(), lb = b.length();
    int32_t i = 0;
    auto at = [](const char* p, int32_t len, int32_t k) -> int {
        // Past its end a string reads as 0, so "ab" against "abc" gives 0 - 99 = -99, and equal
        // strings give 0.
        if (k >= len) return 0;
        char c = FoldCase ? lowerAscii(p[k]) : p[k];
        // Bytes compare as signed numbers, so those from 128 up are negative and sort before
        // ASCII: 0xC3 counts as -61.
        return static_cast<int8_t>(c);
    };
    while (i < la && i < lb && at(pa, la, i) == at(pb, lb, i)) ++i;
    return at(pa, la, i) - at(pb, lb, i);
}

}  // namespace

int mStringCompare(const mString& a, const mString& b) { return compareBytes<false>(a, b); }
int mStringCompareNoCase(const mString& a, const mString& b) { return compareBytes<true>(a, b); }
