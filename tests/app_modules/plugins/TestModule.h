// What the test modules share: their exported entry points, the host's registration hooks (until the API
// exports its own registration) and the record file through which a module tells the test what ran.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Veltra {
class ApiGridLayout;
}

#define TEST_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" bool veltraTestRegisterCommand(int32_t id, const char* fullName, const char* description,
                                          bool (*run)());
extern "C" bool veltraTestRegisterPane(int32_t id, const char* fullName, const char* description,
                                       bool (*init)(Veltra::ApiGridLayout*), bool (*cleanup)(),
                                       const int32_t* toolbarIds, uint32_t toolbarIdCount);
extern "C" bool veltraTestIsRegistered(int32_t id);

// Appends the event as one line to the file named by VELTRA_TEST_MODULE_RECORD.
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
