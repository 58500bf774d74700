// The types every header of the exported API shares: the export macro, the pointer-and-size array view and
// the attribute description record. With the node model's value types and enumerations, which the build
// copies unchanged into the API's public tree as veltra/VectorTypes.h and veltra/ModelTypes.h, these are all
// a plug-in includes.
#ifndef VELTRA_API_TYPES_H
#define VELTRA_API_TYPES_H

#include <cstddef>
#include <cstdint>

#include "veltra/ModelTypes.h"
#include "veltra/VectorTypes.h"

// Marks the classes whose members the program exports to plug-ins.
#define VELTRA_API __attribute__((visibility("default")))

namespace Veltra {

// An array handed across the API: who owns data is fixed by the call that filled it.
template <typename T>
struct ApiArray {
    T* data = nullptr;
    size_t size = 0;
};

// The leading fields of the node model's description of an attribute, in its order and types. The API hands
// out pointers to the model's own records, which live as long as the process; a plug-in never makes one.
struct ApiAttributeInfo {
    uint32_t id;  // an AttributeId
    uint32_t type;  // an AttributeType
    bool isArray;
    uint32_t fileNameAttributeId;
    uint32_t packageAttributeId;
    const char* description;
    Vec4<int> defaultInts;
    Vec4<float> defaultFloats;
    const char* defaultString;
    // Valid in the scene versions minVersion <= v < endVersion.
    uint32_t minVersion;
    uint32_t endVersion;
};

}  // namespace Veltra

#endif  // VELTRA_API_TYPES_H
