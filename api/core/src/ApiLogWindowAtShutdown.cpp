// The exported API's log window at shut-down: closed through the closer the window layer installed.
#include "api/ApiLogWindowAtShutdown.h"

#include "api/ApiLogWindowSeam.h"

namespace Veltra {

void closeApiLogWindow() { closeInstalledApiLogWindow(); }

}  // namespace Veltra
