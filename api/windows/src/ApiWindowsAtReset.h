// What a project reset does to the API's windows: the node graph window closes and the database window, when it
// shows, is closed as by its close button. Message thread only.
#pragma once

namespace Veltra {

void closeApiWindowsAtReset();

}  // namespace Veltra
