// The log window of the exported API. The API's window does not exist in this build, so there is nothing
// to close.
#pragma once

namespace Veltra {

// Deletes the exported API's log window when one is open; called during shut-down.
void closeApiLogWindow();

}  // namespace Veltra
