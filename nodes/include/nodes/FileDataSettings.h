// The settings of file resources are attribute sets of the node model, which the foundation library knows
// only by name. These convert between its handles and the node model's types.
#pragma once

#include "foundation/FileData.h"
#include "nodes/Attribute.h"

namespace Veltra {

inline const ::AttributeInfoTable* settingsTableHandle(const AttributeInfoTable& table) {
    return reinterpret_cast<const ::AttributeInfoTable*>(&table);
}

// The resource's settings (an attribute set for FileData::settingsVersion), or null.
inline AttributeSet* fileDataSettings(const FileData& resource) {
    return reinterpret_cast<AttributeSet*>(resource.settings());
}

}  // namespace Veltra
