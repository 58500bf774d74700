// How ApiLogManager::openVeltraLogWindow reaches the log window, which lives in the window layer above the
// API (and how the shut-down closes it): that layer installs its opener and closer at start-up. Until one is installed, opening logs "the log window is
// not available in this build". Not part of what plug-ins see.
#pragma once

namespace Veltra {

// Creates and shows the log window unless it exists; called on the message thread only.
using ApiLogWindowOpener = void (*)();

// Installs the opener (null removes it) and returns the one installed before.
ApiLogWindowOpener setApiLogWindowOpener(ApiLogWindowOpener opener);

// Runs the installed opener, or logs that there is none; on the message thread only.
void openApiLogWindow();

// Deletes the log window when one is open; installed beside the opener.
using ApiLogWindowCloser = void (*)();
ApiLogWindowCloser setApiLogWindowCloser(ApiLogWindowCloser closer);
// Runs the installed closer; nothing without one.
void closeInstalledApiLogWindow();

}  // namespace Veltra
