// The registered desktop service hooks and their installation.
#include "workspace/DesktopServices.h"

#include <vector>

namespace Veltra {

namespace {

// Made on first use, so that registrations from any translation unit's initialiser find it.
std::vector<DesktopServiceHooks>& registeredHooks() {
    static std::vector<DesktopServiceHooks> hooks;
    return hooks;
}

}  // namespace

bool registerDesktopServiceHooks(const DesktopServiceHooks& hooks) {
    registeredHooks().push_back(hooks);
    return true;
}

void installDesktopServices() {
    for (const DesktopServiceHooks& hooks : registeredHooks())
        if (hooks.install != nullptr) hooks.install();
}

void removeDesktopServices() {
    const std::vector<DesktopServiceHooks>& hooks = registeredHooks();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        if (it->remove != nullptr) it->remove();
}

}  // namespace Veltra
