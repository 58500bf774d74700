// The log window of the exported API as the shut-down sees it: the window lives in the window layer above
// the application (api/windows), which installs its closer.
#pragma once

namespace Veltra {

// Deletes the exported API's log window when one is open; called during shut-down on the message thread.
void closeApiLogWindow();

}  // namespace Veltra
