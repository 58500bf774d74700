// Reading the value text of scene files: numbers, boolean tokens, quoted string lists and base64 bytes.
//
// Numbers are separated by any run of white space. Integers are an optional sign and decimal digits within
// the signed 32-bit range; floats an optional sign, digits with an optional fraction and exponent, or "nan",
// "inf" and "infinity" (case-insensitive). A number outside the float range does not parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"

namespace Veltra {

// A cursor over a value text.
class ValueTextReader {
public:
    ValueTextReader(const char* text, size_t length) : begin_(text), p_(text), end_(text + length) {}
    explicit ValueTextReader(const char* text);

    // Skips white space; true when nothing but white space is left.
    bool atEnd();
    size_t offset() const { return static_cast<size_t>(p_ - begin_); }
    const char* position() const { return p_; }

    // Each skips white space first; on failure the cursor stays where it was and the value is unchanged.
    bool read(int32_t& value);
    bool read(float& value);
    // One white-space-delimited token: exactly "false" or "0" is false, any other token true. Fails at the end.
    bool read(bool& value);
    // All components of a vector or matrix; on failure the cursor returns to the group's start.
    template <typename T>
    bool readElement(T& value);

    // Groups from the cursor on, until the text ends or a group does not parse (the cursor then stays at
    // the start of that group). The array grows from 16 elements by doubling.
    template <typename T>
    void readArray(SourceArray<T>& array);

private:
    void skipWhite();

    const char* begin_;
    const char* p_;
    const char* end_;
};

// Appends the strings of a quoted string list: strings between quotation marks with doubled marks inside,
// and bare tokens that run to the next white space.
void splitQuotedStrings(const char* text, std::vector<std::string>& strings);
// Decodes a standard base64 text and appends its bytes; false (and nothing appended) when it does not decode.
bool appendBase64Bytes(const char* text, SourceArray<unsigned char>& bytes);

// ---- templates ----

template <typename T>
bool ValueTextReader::readElement(T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float>) {
        return read(value);
    } else {
        const char* start = p_;
        T element{};
        bool ok;
        if constexpr (std::is_same_v<T, Matrix<float>>) {
            ok = true;
            for (auto& row : element.m)
                for (float& v : row) ok = ok && read(v);
        } else if constexpr (requires { element.w; }) {
            ok = read(element.x) && read(element.y) && read(element.z) && read(element.w);
        } else if constexpr (requires { element.z; }) {
            ok = read(element.x) && read(element.y) && read(element.z);
        } else {
            ok = read(element.x) && read(element.y);
        }
        if (!ok) {
            p_ = start;
            return false;
        }
        value = element;
        return true;
    }
}

template <typename T>
void ValueTextReader::readArray(SourceArray<T>& array) {
    T element{};
    while (!atEnd() && readElement(element)) array.append(element);
}

}  // namespace Veltra
