// The table through which the host calls the ApiItem setters from inside the test plug-in: one entry per
// value form, each calling the member of the key form the AttributeKey names (set by id, set by name or
// setIx). Every one of the 69 setters is instantiated in the plug-in, so it opens only when the host exports
// them all.
#pragma once

#include <cstdint>

#include "veltra/ApiItem.h"

namespace Veltra {

struct AttributeKey {
    enum Kind { ById, ByName, ByIndex } kind;
    AttributeId id;
    const char* name;
    uint32_t index;
};

struct SetterCalls {
    void (*setBool)(ApiItem*, const AttributeKey&, bool, bool evaluate);
    void (*setInt)(ApiItem*, const AttributeKey&, int, bool evaluate);
    void (*setInt2)(ApiItem*, const AttributeKey&, const Vec2<int>&, bool evaluate);
    void (*setInt3)(ApiItem*, const AttributeKey&, const Vec3<int>&, bool evaluate);
    void (*setInt4)(ApiItem*, const AttributeKey&, const Vec4<int>&, bool evaluate);
    void (*setFloat)(ApiItem*, const AttributeKey&, float, bool evaluate);
    void (*setFloat2)(ApiItem*, const AttributeKey&, const Vec2<float>&, bool evaluate);
    void (*setFloat3)(ApiItem*, const AttributeKey&, const Vec3<float>&, bool evaluate);
    void (*setFloat4)(ApiItem*, const AttributeKey&, const Vec4<float>&, bool evaluate);
    void (*setMatrix)(ApiItem*, const AttributeKey&, const Matrix<float>&, bool evaluate);
    void (*setText)(ApiItem*, const AttributeKey&, const char*, bool evaluate);

    void (*setBoolArray)(ApiItem*, const AttributeKey&, const bool*, uint64_t, bool evaluate);
    void (*setIntArray)(ApiItem*, const AttributeKey&, const int*, uint64_t, bool evaluate);
    void (*setInt2Array)(ApiItem*, const AttributeKey&, const Vec2<int>*, uint64_t, bool evaluate);
    void (*setInt3Array)(ApiItem*, const AttributeKey&, const Vec3<int>*, uint64_t, bool evaluate);
    void (*setInt4Array)(ApiItem*, const AttributeKey&, const Vec4<int>*, uint64_t, bool evaluate);
    void (*setFloatArray)(ApiItem*, const AttributeKey&, const float*, uint64_t, bool evaluate);
    void (*setFloat2Array)(ApiItem*, const AttributeKey&, const Vec2<float>*, uint64_t, bool evaluate);
    void (*setFloat3Array)(ApiItem*, const AttributeKey&, const Vec3<float>*, uint64_t, bool evaluate);
    void (*setFloat4Array)(ApiItem*, const AttributeKey&, const Vec4<float>*, uint64_t, bool evaluate);
    void (*setMatrixArray)(ApiItem*, const AttributeKey&, const Matrix<float>*, uint64_t, bool evaluate);
    void (*setTextArray)(ApiItem*, const AttributeKey&, const char* const*, uint64_t, bool evaluate);
    void (*setByteArray)(ApiItem*, const AttributeKey&, const uint8_t*, uint64_t, bool evaluate);
};

}  // namespace Veltra

// The plug-in exports its table as extern "C" const Veltra::SetterCalls* veltraTestSetterCalls().
