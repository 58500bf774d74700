// The handles' shared helpers: handle making, text copies and the cycle check of nesting.
#include "ApiBinarySupport.h"

#include <type_traits>

#include "foundation/Log.h"

namespace Veltra {

// A handle is a standard-layout class whose only field is the container pointer, so the handle's address
// is the field's address.
static_assert(std::is_standard_layout_v<ApiBinaryTable> && sizeof(ApiBinaryTable) == sizeof(void*));
static_assert(std::is_standard_layout_v<ApiBinaryGroup> && sizeof(ApiBinaryGroup) == sizeof(void*));

BinaryTable* tableOf(const ApiBinaryTable& handle) {
    return static_cast<BinaryTable*>(*reinterpret_cast<void* const*>(&handle));
}

BinaryGroup* groupOf(const ApiBinaryGroup& handle) {
    return static_cast<BinaryGroup*>(*reinterpret_cast<void* const*>(&handle));
}

ApiBinaryTable* newTableHandle(BinaryTable* table) {
    auto* handle = new ApiBinaryTable();
    table->addRef();
    *reinterpret_cast<void**>(handle) = table;
    return handle;
}

ApiBinaryGroup* newGroupHandle(BinaryGroup* group) {
    auto* handle = new ApiBinaryGroup();
    group->addRef();
    *reinterpret_cast<void**>(handle) = group;
    return handle;
}

const char* newBinaryText(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void cleanupBinaryText(const char* text) { delete[] text; }

namespace {

bool holds(const RefCounter* container, const RefCounter* target);

template <typename Elements>
bool anyElementHolds(const Elements& elements, const RefCounter* target) {
    for (const auto& entry : elements) {
        const BinaryElement* element;
        if constexpr (requires { entry.second; })
            element = &entry.second;
        else
            element = &entry;
        if (element->object && holds(element->object.get(), target)) return true;
    }
    return false;
}

// Containers never hold themselves, so the walk ends.
bool holds(const RefCounter* container, const RefCounter* target) {
    if (container == target) return true;
    if (const auto* table = dynamic_cast<const BinaryTable*>(container))
        return anyElementHolds(table->elements(), target);
    if (const auto* group = dynamic_cast<const BinaryGroup*>(container))
        return anyElementHolds(group->elements(), target);
    return false;
}

}  // namespace

bool refuseBinaryCycle(const RefCounter* container, const RefCounter* target, int id) {
    if (!holds(container, target)) return false;
    logErrorFmt("binary element [%d] not stored: the container is, or holds, the one it would be stored in", id);
    return true;
}

}  // namespace Veltra
