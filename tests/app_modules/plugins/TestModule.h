// What the test modules share: their exported entry points, the exported registration, the host's hook that
// tells whether a module is registered, and the record file through which a module tells the test what ran.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "veltra/ApiModuleInfo.h"

#define TEST_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" bool veltraTestIsRegistered(int32_t id);

// Appends the event as one line to the file named by VELTRA_TEST_MODULE_RECORD.
// Registers a command of the group "Tests" without icon or default shortcut.
inline bool registerTestCommand(int32_t id, const char* fullName, const char* description, bool (*run)()) {
    return Veltra::registerModule(
        Veltra::ApiCommandModuleInfo(id, fullName, description, "tests", 1, run, nullptr, "Tests", -1, 0));
}

inline void recordModuleEvent(const char* event) {
    const char* path = std::getenv("VELTRA_TEST_MODULE_RECORD");
    if (path == nullptr) return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", event);
        std::fclose(file);
    }
}

// Whether the variable is set to "false".
inline bool isSetToFalse(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && std::strcmp(value, "false") == 0;
}
