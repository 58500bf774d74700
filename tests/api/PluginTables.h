// The call tables of the test plug-in beyond ItemCalls: the setters and the change observation.
#pragma once

#include <cstdlib>

#include "ObservationCalls.h"
#include "PluginLibrary.h"
#include "SetterCalls.h"

namespace Veltra::apitest {

// The table the plug-in's entry point gives; the test program stops when there is none.
template <typename Table>
const Table& pluginTable(const char* entryPoint) {
    static const Table* table = [&] {
        const testsupport::PluginLibrary& library = testsupport::testPlugin();
        EXPECT_TRUE(library.isOpen()) << library.error();
        auto* entry = library.function<const Table*()>(entryPoint);
        return entry != nullptr ? entry() : nullptr;
    }();
    if (table == nullptr) {
        ADD_FAILURE() << "the test plug-in gives no table from " << entryPoint;
        std::abort();
    }
    return *table;
}

inline const SetterCalls& setters() { return pluginTable<SetterCalls>("veltraTestSetterCalls"); }
inline const ObservationCalls& observation() { return pluginTable<ObservationCalls>("veltraTestObservationCalls"); }

}  // namespace Veltra::apitest
