// The built-in name tables of the model enumerations: the enumerator names with their numbers, and for ids
// also their plain names. Constant data, usable during static initialisation; the type registry and the
// scripting enumerations are both filled from them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Veltra::detail {

struct TypeNameEntry {
    const char* name;
    uint32_t value;
};

struct IdNameEntry {
    const char* idName;
    uint32_t id;
    const char* plainName;
};

extern const TypeNameEntry kAttributeTypeNames[];
extern const size_t kAttributeTypeNameCount;
extern const TypeNameEntry kNodePinTypeNames[];
extern const size_t kNodePinTypeNameCount;
extern const TypeNameEntry kNodeGraphTypeNames[];
extern const size_t kNodeGraphTypeNameCount;
extern const TypeNameEntry kNodeTypeNames[];
extern const size_t kNodeTypeNameCount;
extern const IdNameEntry kAttributeIdNames[];
extern const size_t kAttributeIdNameCount;
extern const IdNameEntry kPinIdNames[];
extern const size_t kPinIdNameCount;

}  // namespace Veltra::detail
