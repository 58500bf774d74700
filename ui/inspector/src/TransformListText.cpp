// Writing and reading the scatter editor's transform text.
#include "inspector/TransformListText.h"

#include <charconv>

#include "foundation/NumberList.h"

namespace Veltra {

void writeTransformList(const Matrix<float>* matrices, uint64_t count, std::string& text) {
    // At most 12 values of 16 characters ("-1.23456789e-38" and a separator) per line.
    constexpr size_t kLineCapacity = 12 * 17 + 1;
    size_t used = text.size();
    text.resize(used + kLineCapacity * count);
    char* out = text.data() + used;
    for (uint64_t i = 0; i < count; ++i) {
        const Matrix<float>& m = matrices[i];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                // The same digits as %.9g of the value widened to double.
                out = std::to_chars(out, out + 24, static_cast<double>(m.m[r][c]), std::chars_format::general, 9).ptr;
                *out++ = r == 2 && c == 3 ? '\n' : ' ';
            }
    }
    used = static_cast<size_t>(out - text.data());
    text.resize(used);
}

std::string transformListText(const TransformArray* matrices) {
    std::string text;
    if (matrices != nullptr) writeTransformList(matrices->data(), matrices->size(), text);
    return text;
}

RefPtr<TransformArray> readTransformList(const char* text, size_t length) {
    MatrixList list;
    parseMatrixList(text, length, list);
    return adoptSourceArray(list);
}

}  // namespace Veltra
