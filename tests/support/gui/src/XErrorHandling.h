// How the GUI test programs take the window system's asynchronous errors: as the program does, they do not end
// the process. Installed once, before the first window.
#pragma once

namespace testsupport {

void installXErrorHandling();

}  // namespace testsupport
