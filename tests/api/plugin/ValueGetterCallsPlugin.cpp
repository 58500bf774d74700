// The test plug-in's value getter calls, generated from the kinds table like the members themselves: a kind
// added to the table gets its six entries here, and the plug-in only compiles when ApiItem declares all six.
#include <cstring>
#include <iterator>

#include "PluginChecks.h"
#include "ValueGetterCalls.h"

using namespace Veltra;

namespace {

// Exposes ApiItem's typed value getters as untyped calls, so that a caller can reach them through
// ids, names or indices and a plain buffer. The kinds table drives everything: each row expands
// into one KindGetterCalls with the stem, the value size and six lambdas without captures. Three
// of them copy a returned value into the caller's buffer. The other three load a variable from
// that buffer, let the member write to it and copy it back. The finished array sits in static
// storage and is handed out through one exported function.
template <typename T>
void store(const T& from, void* to) {
    // Copies the bytes of the value, so the target needs no alignment but must have room for
    // sizeof(T) bytes, the size each table entry states.
    std::memcpy(to, &from, sizeof from);
}

// The variable-writing members get a variable that holds what the host put in; it is not read before the
// member wrote it.
#define VELTRA_PRESET(Type, value, from) \
    Type value;                           \
    std::memcpy(static_cast<void*>(&value), from, sizeof value)

// For a stem X the first three lambdas call getX(id), getX(name) and getXIx(index); the last three
// pick the overload of get or getIx by the type of value. The initialisers are positional, so
// their order must match the fields of KindGetterCalls. Read is unused here but stays, because the
// table passes three arguments to whatever macro it is given.
#define VELTRA_KIND_CALLS(Stem, Type, Read)                                                              \
    KindGetterCalls{                                                                                     \
        #Stem,                                                                                           \
        sizeof(Type),                                                                                    \
        [](const ApiItem* i, AttributeId id, void* v) { store<Type>(i->get##Stem(id), v); },             \
        [](const ApiItem* i, const char* name, void* v) { store<Type>(i->get##Stem(name), v); },         \
        [](const ApiItem* i, uint32_t index, void* v) { store<Type>(i->get##Stem##Ix(index), v); },      \
        [](const ApiItem* i, AttributeId id, void* v) {                                                  \
            VELTRA_PRESET(Type, value, v);                                                               \
            i->get(id, value);                                                                           \
            store(value, v);                                                                             \
        },                                                                                               \
        [](const ApiItem* i, const char* name, void* v) {                                                \
            VELTRA_PRESET(Type, value, v);                                                               \
            i->get(name, value);                                                                         \
            store(value, v);                                                                             \
        },                                                                                               \
        [](const ApiItem* i, uint32_t index, void* v) {                                                  \
            VELTRA_PRESET(Type, value, v);                                                               \
            i->getIx(index, value);                                                                      \
            store(value, v);                                                                             \
        },                                                                                               \
    },
const KindGetterCalls kindCalls[] = {VELTRA_API_VALUE_KINDS(VELTRA_KIND_CALLS)};
#undef VELTRA_KIND_CALLS

#define VELTRA_COUNT_KIND(Stem, Type, Read) +1
// Each row contributes +1, so the first comparison follows the table by itself. The second pins
// the total at 23 (11 + 12): a new row needs this number changed too.
static_assert(std::size(kindCalls) == 0 VELTRA_API_VALUE_KINDS(VELTRA_COUNT_KIND) && std::size(kindCalls) == 23,
              "every kind of the table has its six getters: eleven single values and twelve arrays");
#undef VELTRA_COUNT_KIND

// The count travels with the pointer, since the pointer alone does not carry the array's length.
const ValueGetterCalls valueGetterCalls = {kindCalls, std::size(kindCalls)};

}  // namespace

// The result points into the plug-in's static storage, so it is valid while the module stays
// loaded and must not be freed.
VELTRA_PLUGIN_EXPORT const ValueGetterCalls* veltraTestValueGetterCalls() { return &valueGetterCalls; }
