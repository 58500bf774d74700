// Text forms of attribute values and shared arrays as they appear in scene files: the number writer that
// every print operation uses, the array writers, and the one base64 codec of the code base.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"

namespace Veltra {

// Room for the longest number text formatFloat or formatInt produce.
inline constexpr size_t kNumberTextCapacity = 32;

// The float widened to double in printf's "%g" form with six significant digits; NaN is "nan" whatever its
// sign bit, the infinities are "inf" and "-inf". Returns the end of the text (not terminated).
char* formatFloat(char* out, float value);
// Signed decimal. Returns the end of the text (not terminated).
char* formatInt(char* out, int32_t value);

// Writes numbers separated by single blanks into a stream through a local buffer, so that bulk arrays do
// not pay a stream call per number. The buffer is handed to the stream when full and at destruction.
class NumberTextWriter {
public:
    explicit NumberTextWriter(std::ostream& out) : out_(out) {}
    NumberTextWriter(const NumberTextWriter&) = delete;
    NumberTextWriter& operator=(const NumberTextWriter&) = delete;
    ~NumberTextWriter() { flush(); }

    void add(float value) {
        char* p = begin();
        used_ = static_cast<size_t>(formatFloat(p, value) - buffer_);
    }
    void add(int32_t value) {
        char* p = begin();
        used_ = static_cast<size_t>(formatInt(p, value) - buffer_);
    }
    void add(bool value) {
        char* p = begin();
        *p++ = value ? '1' : '0';
        used_ = static_cast<size_t>(p - buffer_);
    }
    // Every component of a vector or matrix, in order.
    template <typename T>
    void addElement(const T& value) {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float>) {
            add(value);
        } else if constexpr (std::is_same_v<T, Matrix<float>>) {
            for (const auto& row : value.m)
                for (float v : row) add(v);
        } else if constexpr (requires { value.w; }) {
            add(value.x), add(value.y), add(value.z), add(value.w);
        } else if constexpr (requires { value.z; }) {
            add(value.x), add(value.y), add(value.z);
        } else {
            add(value.x), add(value.y);
        }
    }
    void flush();

private:
    // Where the next number goes, after its separator; flushes first when the room is short.
    char* begin() {
        if (used_ + kNumberTextCapacity + 1 > sizeof buffer_) flush();
        char* p = buffer_ + used_;
        if (!first_) *p++ = ' ';
        first_ = false;
        return p;
    }

    std::ostream& out_;
    size_t used_ = 0;
    bool first_ = true;
    char buffer_[8192];
};

// Every element's components, separated by single blanks; nothing for a null or empty array.
template <typename T>
void writeNumberArray(std::ostream& out, const ConstRefArray<T>* array) {
    if (array == nullptr || array->empty()) return;
    NumberTextWriter writer(out);
    for (const T& element : *array) writer.addElement(element);
}

// One "0" or "1" per element, separated by single blanks.
void writeBoolArray(std::ostream& out, const ConstRefArray<bool>* array);
// Every element as an unsigned decimal, separated by single blanks.
void writeByteArray(std::ostream& out, const ConstRefArray<unsigned char>* array);
// Every element XML-escaped with quote doubling and enclosed in double quotes, separated by single blanks.
void writeStringArray(std::ostream& out, const ConstRefArray<char const*>* array);
// Twelve floats per matrix, row by row, separated by single blanks.
void writeMatrixArray(std::ostream& out, const ConstRefArray<Matrix<float>>* array);
// All bytes as one padded base64 text in the standard alphabet; nothing when encoding fails.
void writeBase64ByteArray(std::ostream& out, const ConstRefArray<unsigned char>* array);

// Base64 of RFC 4648: the standard alphabet with "=" padding, or with urlSafe the URL- and file-name-safe
// alphabet ("-" and "_") without padding. Encoding replaces text; false only when the output cannot be
// allocated (logged).
bool base64Encode(const unsigned char* bytes, size_t length, std::string& text, bool urlSafe);
bool base64Encode(const std::string& bytes, std::string& text, bool urlSafe);
// Decoding replaces bytes by the decoding of length characters of text. White space is skipped and "="
// ends the text; a remainder of two or three characters gives one or two bytes, one character none. Any
// other character outside the alphabet fails the decoding, as does an allocation failure (logged); the
// string form is then emptied. With foreignEndsText such a character ends the text instead, like "=", and
// the bytes before it are kept.
bool base64Decode(const char* text, size_t length, std::vector<unsigned char>& bytes, bool urlSafe,
                  bool foreignEndsText = false);
bool base64Decode(const std::string& text, std::vector<unsigned char>& bytes, bool urlSafe);
bool base64Decode(const std::string& text, std::string& bytes, bool urlSafe);

}  // namespace Veltra
