#include "nodes/ArrayText.h"

#include <juce_core/juce_core.h>

#include <new>
#include <ostream>
#include <string>

#include "foundation/Log.h"
#include "foundation/XmlText.h"

namespace Veltra {

namespace {

template <typename T>
void writeUnsigned(std::ostream& out, const ConstRefArray<T>* array) {
    if (array == nullptr) return;
    for (uint64_t i = 0; i < array->size(); ++i) {
        if (i > 0) out << ' ';
        out << static_cast<unsigned>((*array)[i]);
    }
}

}  // namespace

void writeByteArray(std::ostream& out, const ConstRefArray<bool>* array) { writeUnsigned(out, array); }

void writeByteArray(std::ostream& out, const ConstRefArray<unsigned char>* array) { writeUnsigned(out, array); }

void writeStringArray(std::ostream& out, const ConstRefArray<char const*>* array) {
    if (array == nullptr) return;
    for (uint64_t i = 0; i < array->size(); ++i) {
        if (i > 0) out << ' ';
        const char* text = (*array)[i];
        out << '"' << xmlEscape(text != nullptr ? text : "", true) << '"';
    }
}

void writeMatrixArray(std::ostream& out, const ConstRefArray<Matrix<float>>* array) {
    if (array == nullptr) return;
    bool first = true;
    for (const Matrix<float>& m : *array) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                if (!first) out << ' ';
                first = false;
                out << static_cast<double>(m.m[r][c]);
            }
        }
    }
}

void writeBase64ByteArray(std::ostream& out, const ConstRefArray<unsigned char>* array) {
    if (array == nullptr || array->empty()) return;
    try {
        const juce::String text = juce::Base64::toBase64(array->data(), static_cast<size_t>(array->size()));
        out << text.toStdString();
    } catch (const std::bad_alloc& e) {
        logError("Cannot allocate memory for encode buffer %s", e.what());
    }
}

}  // namespace Veltra
