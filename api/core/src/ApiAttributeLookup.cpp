// The attribute lookups of the ApiItem members, with their diagnostics.
#include "ApiAttributeLookup.h"

#include <string_view>

#include "ApiItemSupport.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {

const char* attributeIdName(AttributeId id) { return TypeRegistry::instance().attributeIdName(id); }

void diagnoseMissing(const ApiItem* handle, AttributeId id) {
    if (apiNodeSystem == 0) return;
    if (itemOrNull(handle).attributes().infoSet().positionOf(id)) return;
    logErrorFmt("%s doesn't have an attribute %s (%d)", describeHandle(handle).c_str(), attributeIdName(id),
                static_cast<int>(id));
}

void diagnoseMissing(const ApiItem* handle, const char* name) {
    if (apiNodeSystem == 0) return;
    if (name != nullptr && itemOrNull(handle).attributes().infoSet().positionOf(std::string_view(name))) return;
    logErrorFmt("%s doesn't have an attribute '%s'", describeHandle(handle).c_str(), attributeNameText(name));
}

void diagnoseMissingIx(const ApiItem* handle, uint32_t index) {
    if (apiNodeSystem == 0) return;
    if (index < itemOrNull(handle).attributes().count()) return;
    logErrorFmt("%s doesn't have an attribute [%u]", describeHandle(handle).c_str(), index);
}

Attribute& lookup(const ApiItem* handle, AttributeId id) {
    diagnoseMissing(handle, id);
    return itemOrNull(handle).attributes().attribute(id);
}

Attribute& lookup(const ApiItem* handle, const char* name) {
    diagnoseMissing(handle, name);
    return itemOrNull(handle).attributes().attribute(name);
}

Attribute& lookupIx(const ApiItem* handle, uint32_t index) {
    diagnoseMissingIx(handle, index);
    return itemOrNull(handle).attributes().attributeIx(index);
}

}  // namespace Veltra
