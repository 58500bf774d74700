// Shared by tables and groups: the checks and error lines of typed element reads.
#pragma once

#include <string>

#include "binary/BinaryElement.h"
#include "foundation/Log.h"
#include "foundation/RefString.h"

// An element of an object type holding the object (or none).
inline BinaryElement makeObjectElement(int32_t id, BinaryElementType type, RefCounter* object) {
    BinaryElement element(id, typeCode(type));
    element.object = object;
    return element;
}

inline void logBinaryTypeMismatch(const BinaryElement& element, BinaryElementType wanted) {
    logError("binary element [%d] is of type [%d] but should be of type [%d]", element.id, element.type,
             typeCode(wanted));
}

// The element's inline value slot when it has the wanted type; otherwise logs the mismatch.
inline const BinaryElement* checkBinaryType(const BinaryElement& element, BinaryElementType wanted) {
    if (element.type == typeCode(wanted)) return &element;
    logBinaryTypeMismatch(element, wanted);
    return nullptr;
}

// The element's object as T when the element has the wanted type and holds a T; otherwise logs the
// mismatch (naming the element's own code) and gives null.
template <typename T>
T* binaryObjectAs(const BinaryElement& element, BinaryElementType wanted) {
    T* object = element.type == typeCode(wanted) ? dynamic_cast<T*>(element.object.get()) : nullptr;
    if (!object) logBinaryTypeMismatch(element, wanted);
    return object;
}

// Replaces the caller's reference by the element's object, or releases it; returns whether it was found.
template <typename T>
bool takeBinaryObject(const BinaryElement* element, BinaryElementType wanted, RefPtr<T>& reference) {
    T* object = element ? binaryObjectAs<T>(*element, wanted) : nullptr;
    reference = object;
    return object != nullptr;
}

// Copies out the text of a STRING element, or empties the caller's text.
inline bool takeBinaryText(const BinaryElement* element, std::string& text) {
    const RefString* object = element ? binaryObjectAs<RefString>(*element, BinaryElementType::STRING) : nullptr;
    if (object) {
        text = *object;
    } else {
        text.clear();
    }
    return object != nullptr;
}
