// The copy of a caller's elements that the array setters and the animation members store: a new shared
// array the model owns, so that no reference to the caller's buffer is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

#include "foundation/RefArrays.h"

namespace Veltra {

// A copy of the caller's elements in a new shared array: the shared empty array for a null pointer or a
// count of 0; a null text becomes the empty text. Null when the elements cannot be held.
template <typename T>
inline RefPtr<ConstRefArray<T>> copyElements(const T* data, uint64_t count) {
    if (data == nullptr || count == 0) return sharedEmptyArray<T>();
    if (count > static_cast<uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(T)) return nullptr;
    try {
        if constexpr (std::is_same_v<T, const char*>) {
            char const** texts = copyCStringArray(data, count);
            try {
                for (uint64_t i = 0; i < count; ++i)
                    if (texts[i] == nullptr) texts[i] = new char[1]{'\0'};
            } catch (const std::bad_alloc&) {
                freeCStringArray(texts, count);
                throw;
            }
            return makeRef<ConstRefArray<T>>(adoptStrings, texts, count);
        } else {
            return makeRef<ConstRefArray<T>>(data, count);
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace Veltra
