// How every ApiItem member finds the attribute under a key (an id, a plain name or an index): with
// apiNodeSystem on the missing key is first named with the item; then the model looks it up, reporting a
// miss and giving its null attribute. A null handle is the null item in both steps.
#pragma once

#include <cstdint>
#include <string_view>

#include "ApiItemSupport.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {

inline const char* idName(AttributeId id) { return TypeRegistry::instance().attributeIdName(id); }

// With apiNodeSystem on, names the key the item lacks before the model reports it. The check looks into
// the item itself, so a null handle is replaced (and logged) here too. With the flag off: nothing at all.
inline void diagnoseMissing(const ApiItem* handle, AttributeId id) {
    if (apiNodeSystem == 0) return;
    if (itemOrNull(handle).attributes().infoSet().positionOf(id)) return;
    logErrorFmt("%s doesn't have an attribute %s (%d)", describeHandle(handle).c_str(), idName(id),
                static_cast<int>(id));
}

inline void diagnoseMissing(const ApiItem* handle, const char* name) {
    if (apiNodeSystem == 0) return;
    if (name != nullptr && itemOrNull(handle).attributes().infoSet().positionOf(std::string_view(name))) return;
    logErrorFmt("%s doesn't have an attribute '%s'", describeHandle(handle).c_str(), logText(name));
}

inline void diagnoseMissingIx(const ApiItem* handle, uint32_t index) {
    if (apiNodeSystem == 0) return;
    if (index < itemOrNull(handle).attributes().count()) return;
    logErrorFmt("%s doesn't have an attribute [%u]", describeHandle(handle).c_str(), index);
}

// The attribute under the key: diagnosed, looked up, and on a miss reported and the null attribute.
template <typename Key>
Attribute& lookup(const ApiItem* handle, Key key) {
    diagnoseMissing(handle, key);
    return itemOrNull(handle).attributes().attribute(key);
}

inline Attribute& lookupIx(const ApiItem* handle, uint32_t index) {
    diagnoseMissingIx(handle, index);
    return itemOrNull(handle).attributes().attributeIx(index);
}

}  // namespace Veltra
