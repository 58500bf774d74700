// Writing and reading the scatter editor's transform text.
#include "inspector/TransformListText.h"

#include "foundation/NumberList.h"

namespace Veltra {

std::string transformListText(const TransformArray* matrices) {
    std::string text;
    if (matrices != nullptr) writeMatrixList(matrices->data(), matrices->size(), text);
    return text;
}

RefPtr<TransformArray> readTransformList(const char* text, size_t length) {
    MatrixList list;
    parseMatrixList(text, length, list);
    return adoptSourceArray(list);
}

}  // namespace Veltra
