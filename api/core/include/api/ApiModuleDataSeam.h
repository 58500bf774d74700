// How Veltra::ApiModuleData reaches the application's module data file, which lives above the API: the
// application installs the store. Without one there is no data file: loads give null, stores are refused.
// Not part of what plug-ins see.
#pragma once

#include <cstdint>

#include "binary/BinaryTable.h"

namespace Veltra {

struct ApiModuleDataStore {
    RefPtr<BinaryTable> (*load)(int32_t moduleId) = nullptr;
    bool (*store)(int32_t moduleId, const BinaryTable& table) = nullptr;
};

// Installs the store (null removes it); called during static initialisation or start-up.
void setApiModuleDataStore(const ApiModuleDataStore* store);

}  // namespace Veltra
