// Byte strings and a text builder of the container library. Strings hold bytes (normally UTF-8); only
// the operations that say so look at characters. All empty strings share one static buffer.
#pragma once

#include <cstdint>
#include <memory>

class mString {
public:
    mString();
    mString(const char* text);  // a null or empty text gives the empty string
    mString(const char* bytes, int32_t length);
    // Allocates length + 1 bytes (terminated at both ends of the range); the caller fills data().
    explicit mString(int32_t length);
    mString(const mString& other);
    mString(mString&& other) noexcept;
    ~mString();

    mString& operator=(const mString& other);
    mString& operator=(mString&& other) noexcept;

    // Takes over a malloc buffer of length + 1 bytes; the byte at length is set to zero.
    static mString adopt(char* buffer, int32_t length);
    // UTF-8 text of zero-terminated code points (1 to 3 bytes each).
    static mString fromCodePoints(const int32_t* codePoints);
    static mString format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const char* c_str() const { return data_ ? data_ : ""; }
    char* data() { return data_; }
    int32_t length() const { return length_; }
    bool isEmpty() const { return length_ <= 0; }
    uint8_t byteAt(int32_t index) const { return static_cast<uint8_t>(data_[index]); }

    // Zero-terminated code points; bytes that start no valid 1-3 byte sequence become '?'.
    std::unique_ptr<int32_t[]> toCodePoints() const;

    bool matchesAt(const mString& other, int32_t position) const;
    // Byte index of the first / last match, or -1. A negative count means to the end (or down to 0);
    // a negative start of findLast means the last byte.
    int32_t find(int32_t codePoint, int32_t start = 0, int32_t count = -1) const;
    int32_t find(const mString& text, int32_t start = 0, int32_t count = -1) const;
    int32_t findLast(int32_t codePoint, int32_t start = -1, int32_t count = -1) const;
    int32_t findLast(const mString& text, int32_t start = -1, int32_t count = -1) const;

    mString substr(int32_t position, int32_t count = -1) const;
    mString remove(int32_t position, int32_t count = -1) const;
    mString replace(int32_t fromCodePoint, int32_t toCodePoint) const;
    mString replace(const mString& text, const mString& with) const;
    int32_t span(const mString& set, int32_t start = 0, int32_t count = -1) const;
    mString token(int32_t start, const mString& delimiters, int32_t* end) const;
    mString toUpper() const;
    mString toLower() const;
    mString trim() const;

    double toDouble() const;
    float toFloat() const;
    int32_t toInt() const;
    int64_t toInt64() const;

private:
    void release();

    char* data_;
    int32_t length_;
};

mString operator+(const mString& a, const mString& b);
// Byte order: the difference of the first differing bytes taken as signed 8-bit values (an ended string
// contributes 0).
int mStringCompare(const mString& a, const mString& b);
int mStringCompareNoCase(const mString& a, const mString& b);
inline bool operator==(const mString& a, const mString& b) { return mStringCompare(a, b) == 0; }

// UTF-8 bytes of one code point (1 to 3 bytes); returns the byte count.
int mEncodeCodePoint(int32_t codePoint, char out[3]);

// A growable text buffer, always zero-terminated.
class mStringBuffer {
public:
    explicit mStringBuffer(int32_t initialCapacity = 256);
    ~mStringBuffer();
    mStringBuffer(const mStringBuffer&) = delete;
    mStringBuffer& operator=(const mStringBuffer&) = delete;

    const char* c_str() const { return data_; }
    int32_t length() const { return length_; }
    int32_t capacity() const { return capacity_; }
    mString toString() const { return mString(data_, length_); }

    void append(const mString& text);
    void append(const char* text, int32_t length = -1);
    void append(char c);
    void append(char c, int32_t times);
    void assign(const mString& text);
    void clear();
    void reserve(int32_t extra);
    // Positions are clamped to the text.
    void insert(const mString& text, int32_t position);
    void replaceRange(int32_t position, int32_t count, const mString& text);
    void erase(int32_t position, int32_t count);

    void appendInt(int32_t value, int32_t minDigits = 1);
    void appendInt64(int64_t value, int32_t minDigits = 1);
    void appendUInt(uint32_t value, int32_t minDigits = 1);
    void appendUInt64(uint64_t value, int32_t minDigits = 1);
    void appendHex(uint64_t value, int32_t minDigits = 1);
    void appendDouble(double value);
    void appendHexFloat(float value);
    void appendHexDouble(double value);

private:
    void grow(int32_t added);
    void appendDigits(uint64_t magnitude, bool negative, int32_t minDigits, int32_t maxPad);

    char* data_;
    int32_t length_;
    int32_t capacity_;
};
