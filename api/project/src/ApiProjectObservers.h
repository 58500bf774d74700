// The registry of plug-in observers of the project: one listener per addition, in order of addition, told
// through one dispatcher that the project manager calls. The dispatcher walks a copy of the list; a listener
// removed meanwhile is not called and is deleted once the walk is over.
#pragma once

#include "veltra/ApiProjectManager.h"

namespace Veltra {

class ApplicationProjectManager;

namespace apiproject {

void addObserver(ApplicationProjectManager* manager, ApiProjectManager::Observer* observer);
// False when no listener holds the observer.
bool removeObserver(ApiProjectManager::Observer* observer);

}  // namespace apiproject
}  // namespace Veltra
