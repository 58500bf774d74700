// The settings of file resources as the node model's attribute sets.
#pragma once

#include "foundation/FileData.h"
#include "nodes/Attribute.h"

namespace Veltra {

// The resource's settings (an attribute set for FileData::settingsVersion), or null.
inline AttributeSet* fileDataSettings(const FileData& resource) {
    return resource.settings();
}

}  // namespace Veltra
