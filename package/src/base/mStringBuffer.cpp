#include <cmath>
#include <cstdlib>
#include <cstring>

#include "package/base/mString.h"

mStringBuffer::mStringBuffer(int32_t initialCapacity)
    : data_(nullptr), length_(0), capacity_(initialCapacity > 0 ? initialCapacity : 1) {
    data_ = static_cast<char*>(std::malloc(static_cast<size_t>(capacity_)));
    if (!data_) std::abort();
    data_[0] = 0;
}

mStringBuffer::~mStringBuffer() { std::free(data_); }

void mStringBuffer::grow(int32_t added) {
    int64_t needed = static_cast<int64_t>(length_) + added;
    needed = (needed + 255) / 256 * 256;
    if (needed < capacity_) return;
    int64_t newCapacity = static_cast<int64_t>(capacity_) * 2 > needed ? static_cast<int64_t>(capacity_) * 2 : needed + 256;
    char* fresh = static_cast<char*>(std::realloc(data_, static_cast<size_t>(newCapacity)));
    if (!fresh) std::abort();
    data_ = fresh;
    capacity_ = static_cast<int32_t>(newCapacity);
}

void mStringBuffer::append(const char* text, int32_t length) {
    if (!text) return;
    if (length < 0) length = static_cast<int32_t>(std::strlen(text));
    if (length == 0) return;
    grow(length);
    std::memmove(data_ + length_, text, static_cast<size_t>(length));
    length_ += length;
    data_[length_] = 0;
}

void mStringBuffer::append(const mString& text) { append(text.c_str(), text.length()); }

void mStringBuffer::append(char c) { append(&c, 1); }

void mStringBuffer::append(char c, int32_t times) {
    if (times <= 0) return;
    grow(times);
    std::memset(data_ + length_, c, static_cast<size_t>(times));
    length_ += times;
    data_[length_] = 0;
}

void mStringBuffer::assign(const mString& text) {
    clear();
    append(text);
}

void mStringBuffer::clear() {
    length_ = 0;
    data_[0] = 0;
}

void mStringBuffer::reserve(int32_t extra) {
    if (extra > 0) grow(extra);
}

void mStringBuffer::insert(const mString& text, int32_t position) { replaceRange(position, 0, text); }

void mStringBuffer::replaceRange(int32_t position, int32_t count, const mString& text) {
    if (position < 0) position = 0;
    if (position > length_) position = length_;
    if (count < 0 || count > length_ - position) count = length_ - position;
    int32_t added = text.length() - count;
    if (added > 0) grow(added);
    std::memmove(data_ + position + text.length(), data_ + position + count,
                 static_cast<size_t>(length_ - position - count));
    std::memcpy(data_ + position, text.c_str(), static_cast<size_t>(text.length()));
    length_ += added;
    data_[length_] = 0;
}

void mStringBuffer::erase(int32_t position, int32_t count) { replaceRange(position, count, mString()); }

void mStringBuffer::appendDigits(uint64_t magnitude, bool negative, int32_t minDigits, int32_t maxPad) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (minDigits > maxPad) minDigits = maxPad;
    if (negative) append('-');
    if (minDigits > n) append('0', minDigits - n);
    while (n) append(digits[--n]);
}

void mStringBuffer::appendInt(int32_t v, int32_t minDigits) {
    appendDigits(v < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(v)) : static_cast<uint64_t>(v), v < 0,
                 minDigits, 10);
}

void mStringBuffer::appendInt64(int64_t v, int32_t minDigits) {
    appendDigits(v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), v < 0, minDigits, 20);
}

void mStringBuffer::appendUInt(uint32_t v, int32_t minDigits) { appendDigits(v, false, minDigits, 10); }

void mStringBuffer::appendUInt64(uint64_t v, int32_t minDigits) { appendDigits(v, false, minDigits, 20); }

void mStringBuffer::appendHex(uint64_t v, int32_t minDigits) {
    static const char kHex[] = "0123456789abcdef";
    char digits[16];
    int n = 0;
    do {
        digits[n++] = kHex[v & 15];
        v >>= 4;
    } while (v);
    if (minDigits > 16) minDigits = 16;
    if (minDigits > n) append('0', minDigits - n);
    while (n) append(digits[--n]);
}

void mStringBuffer::appendDouble(double x) {
    if (std::isnan(x)) {
        append("nan");
        return;
    }
    if (std::isinf(x)) {
        append(x > 0 ? "+inf" : "-inf");
        return;
    }
    double a = std::fabs(x);
    // Zero has no decimal exponent; it is written as the whole number it is.
    if (a == 0.0 || (x == std::floor(x) && a > 1e-6 && a < 1e16)) {
        appendInt64(static_cast<int64_t>(x));
        return;
    }
    if (x < 0) append('-');
    int c = static_cast<int>(std::floor(std::log10(a)));
    int e = (c < -3 || c > 5) ? c : 0;
    double v = e ? a / std::pow(10.0, e) : a;
    double whole = std::floor(v);
    appendUInt64(static_cast<uint64_t>(whole));
    append('.');
    double rest = v - whole;
    int maxDigits = (c >= 1 && c <= 5) ? 16 - c : 16;
    int heldZeros = 0;
    for (int k = 0; k < maxDigits && rest > 0.0; ++k) {
        rest *= 10.0;
        int d = static_cast<int>(std::floor(rest));
        if (d > 9) d = 9;
        rest -= d;
        if (d == 0) {
            ++heldZeros;
        } else {
            append('0', heldZeros);
            heldZeros = 0;
            append(static_cast<char>('0' + d));
        }
    }
    if (e) {
        append('e');
        appendInt(e);
    }
}

void mStringBuffer::appendHexFloat(float value) {
    static const char kHex[] = "0123456789abcdef";
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    if (bits >> 31) append('-');
    append("1.");
    uint32_t m = bits & 0x7FFFFF;
    append(kHex[(m & 7) * 2]);
    for (int shift = 3; shift <= 19; shift += 4) append(kHex[(m >> shift) & 15]);
    append('p');
    int field = static_cast<int>((bits >> 23) & 0xFF);
    if (field <= 126) {
        append('-');
        appendInt(127 - field);
    } else {
        appendInt(field - 127);
    }
}

void mStringBuffer::appendHexDouble(double value) {
    static const char kHex[] = "0123456789abcdef";
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    if (bits >> 63) append('-');
    append("1.");
    uint64_t m = bits & 0xFFFFFFFFFFFFFull;
    for (int k = 0; k < 13; ++k) append(kHex[(m >> (4 * k)) & 15]);
    append('p');
    appendInt(static_cast<int>((bits >> 52) & 0x7FF) - 1023);
}
