// Whether a native window handle names a window of the X server, asked over a connection of its own (any thread).
#pragma once

namespace apiwindowtest {

bool isX11Window(void* handle);

}  // namespace apiwindowtest
