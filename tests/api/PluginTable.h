// The one way the host's tests reach a call table of the test plug-in: its entry point asked once; the test
// program stops when the plug-in cannot be opened or gives no table.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "PluginLibrary.h"

namespace Veltra::apitest {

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

}  // namespace Veltra::apitest
