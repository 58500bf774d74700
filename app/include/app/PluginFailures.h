// The plug-in libraries as the guard around every call into plug-in code sees them: a library whose code threw
// is disabled (logged as "Module '<library>': <what>"), its code is not called again, its modules make no
// more instances and the window greys their entries and closes their panes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Veltra {

// A library that was opened (path as it was opened) and one that was closed. Any thread.
void enterPluginLibrary(const std::string& path);
void leavePluginLibrary(const std::string& path);
bool isPluginLibraryDisabled(const std::string& path);

// Marks the registered modules of the library disabled and tells the window; returns their ids. Message
// thread; the guard calls it (posted) after a failure.
std::vector<int32_t> disablePluginModules(const std::string& path);

}  // namespace Veltra
