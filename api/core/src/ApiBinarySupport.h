// What the binary table and group handles share: the container behind a handle, the API value types
// mapped to the container's own, the text copies handed to plug-ins and the refusal of reference cycles.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "binary/BinaryGroup.h"
#include "binary/BinaryTable.h"
#include "veltra/ApiBinaryTable.h"

namespace Veltra {

// The container's value type of an API value type: the 64-bit integers are long long in the API and the
// fixed-width types of the container, which are other types with the same layout.
template <typename T>
struct StoredBinaryValue {
    using type = T;
};
template <>
struct StoredBinaryValue<long long> {
    using type = int64_t;
};
template <>
struct StoredBinaryValue<unsigned long long> {
    using type = uint64_t;
};
template <typename C>
struct StoredBinaryValue<Vec2<C>> {
    using type = Vec2<typename StoredBinaryValue<C>::type>;
};
template <typename C>
struct StoredBinaryValue<Vec3<C>> {
    using type = Vec3<typename StoredBinaryValue<C>::type>;
};
template <typename C>
struct StoredBinaryValue<Vec4<C>> {
    using type = Vec4<typename StoredBinaryValue<C>::type>;
};

template <typename To, typename From>
To sameLayoutCopy(const From& value) {
    static_assert(sizeof(To) == sizeof(From));
    To result;
    std::memcpy(&result, &value, sizeof(To));
    return result;
}

BinaryTable* tableOf(const ApiBinaryTable& handle);
BinaryGroup* groupOf(const ApiBinaryGroup& handle);
// New handles holding one reference each.
ApiBinaryTable* newTableHandle(BinaryTable* table);
ApiBinaryGroup* newGroupHandle(BinaryGroup* group);

// A zero-terminated copy for the plug-in, freed by cleanupBinaryText.
const char* newBinaryText(const std::string& text);
void cleanupBinaryText(const char* text);

// True when container is target or holds it at any depth; logs the refusal for the element id.
bool refuseBinaryCycle(const RefCounter* container, const RefCounter* target, int id);

}  // namespace Veltra
