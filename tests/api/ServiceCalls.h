// The host's access to the test plug-in's tables of ApiInfo and ApiLogManager calls and to its other entry
// points; a test fails at once when the plug-in cannot be opened or lacks the entry.
#pragma once

#include <cstdlib>

#include "InfoCalls.h"
#include "LogCalls.h"
#include "PluginLibrary.h"
#include "PluginTable.h"

namespace Veltra::apitest {

inline const InfoCalls& infoCalls() { return pluginTable<InfoCalls>("veltraTestInfoCalls"); }
inline const LogCalls& logCalls() { return pluginTable<LogCalls>("veltraTestLogCalls"); }

// An entry point of the plug-in with the given signature; the test fails when it is missing.
template <typename Function>
Function* pluginEntry(const char* name) {
    Function* entry = testsupport::testPlugin().function<Function>(name);
    if (entry == nullptr) std::abort();
    return entry;
}

}  // namespace Veltra::apitest
