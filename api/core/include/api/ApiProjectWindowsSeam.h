// How ApiProjectManager::resetProject reaches the API's windows, which live in the window layer above it: that
// layer installs the closer at start-up. Without one a reset closes nothing. Not part of what plug-ins see.
#pragma once

namespace Veltra {

// Closes the node graph window and presses the database window's close button when it shows; message thread only.
using ApiProjectWindowsCloser = void (*)();

// Installs the closer (null removes it) and returns the one installed before.
ApiProjectWindowsCloser setApiProjectWindowsCloser(ApiProjectWindowsCloser closer);
// Runs the installed closer; nothing without one.
void closeInstalledApiProjectWindows();

}  // namespace Veltra
