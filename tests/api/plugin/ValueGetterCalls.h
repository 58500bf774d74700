// The table through which the host calls the attribute value getters from inside the test plug-in: for
// every kind of veltra/ApiValueKinds.h the six members (returning the value or writing a variable, each by
// id, by name and by index), each entry making exactly that one call. Values cross as the bytes of the
// kind's type, so that the host compares every kind alike; an entry of the variable-writing family starts
// from the bytes the host put in, so the host sees whether the member wrote them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "veltra/ApiItem.h"

namespace Veltra {

struct KindGetterCalls {
    const char* stem;  // "Float" for getFloat
    size_t valueSize;  // sizeof the kind's type
    void (*byId)(const ApiItem*, AttributeId, void* value);
    void (*byName)(const ApiItem*, const char*, void* value);
    void (*byIndex)(const ApiItem*, uint32_t, void* value);
    void (*intoById)(const ApiItem*, AttributeId, void* value);
    void (*intoByName)(const ApiItem*, const char*, void* value);
    void (*intoByIndex)(const ApiItem*, uint32_t, void* value);
};

struct ValueGetterCalls {
    const KindGetterCalls* kinds;
    size_t count;
};

}  // namespace Veltra

// The plug-in exports its table as extern "C" const Veltra::ValueGetterCalls* veltraTestValueGetterCalls().
