// The services that libraries above the workspace install for a run with a window only (the import settings
// dialog among them). Each library registers its pair of calls from a static initialiser; the desktop service
// factory installs them all, in registration order, once the look-and-feel exists, and removes them in reverse
// order before the look-and-feel goes. Message thread only, apart from the registration.
#pragma once

namespace Veltra {

struct DesktopServiceHooks {
    void (*install)() = nullptr;
    void (*remove)() = nullptr;
};

// Always true, so that a static initialiser can hold the result.
bool registerDesktopServiceHooks(const DesktopServiceHooks& hooks);
void installDesktopServices();
void removeDesktopServices();

}  // namespace Veltra
