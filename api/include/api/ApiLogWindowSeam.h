// How ApiLogManager::openVeltraLogWindow reaches the log window, which lives in the window layer above the
// API: that layer installs its opener at start-up. Until one is installed, opening logs "the log window is
// not available in this build". Not part of what plug-ins see.
#pragma once

namespace Veltra {

// Creates and shows the log window unless it exists; called on the message thread only.
using ApiLogWindowOpener = void (*)();

// Installs the opener (null removes it) and returns the one installed before.
ApiLogWindowOpener setApiLogWindowOpener(ApiLogWindowOpener opener);

// Runs the installed opener, or logs that there is none; on the message thread only.
void openApiLogWindow();

}  // namespace Veltra
