// How Veltra::registerModule reaches the application's module loader, which lives above the API: the
// loader installs its registrar. Without one there is no loader, and registration is refused as outside
// start-up. Not part of what plug-ins see.
#pragma once

#include "veltra/ApiModuleInfo.h"

namespace Veltra {

struct ApiModuleRegistrar {
    bool (*registerPlain)(const ApiModuleInfo& info) = nullptr;
    bool (*registerCommand)(const ApiCommandModuleInfo& info) = nullptr;
    bool (*registerWorkPane)(const ApiWorkPaneModuleInfo& info) = nullptr;
};

// Installs the registrar (null removes it); called during static initialisation or start-up.
void setApiModuleRegistrar(const ApiModuleRegistrar* registrar);

}  // namespace Veltra
