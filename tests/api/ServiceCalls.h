// The host's access to the test plug-in's tables of ApiInfo and ApiLogManager calls and to its other entry
// points; a test fails at once when the plug-in cannot be opened or lacks the entry.
#pragma once

#include <cstdlib>

#include "InfoCalls.h"
#include "LogCalls.h"
#include "PluginLibrary.h"

namespace Veltra::apitest {

// The table that the plug-in's entry point hands out, fetched once.
template <typename Table>
const Table& pluginTable(const char* entryPoint) {
    static const Table* table = [entryPoint] {
        const testsupport::PluginLibrary& library = testsupport::testPlugin();
        EXPECT_TRUE(library.isOpen()) << library.error();
        auto* entry = library.function<const Table*()>(entryPoint);
        return entry != nullptr ? entry() : nullptr;
    }();
    if (table == nullptr) {
        ADD_FAILURE() << "the test plug-in gives no table through " << entryPoint;
        std::abort();
    }
    return *table;
}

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
