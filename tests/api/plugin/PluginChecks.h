// Self-checks inside a test plug-in: each check function collects its failures as text for the host, which
// calls it by name and fails its test with that text. Plug-in code includes only the standard library and
// the API's public headers.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// An exported entry point of a test plug-in, called by the host through dlsym.
#define VELTRA_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// Declares a check function: it writes its failures into report (NUL-terminated, cut at capacity) and
// returns how many checks failed.
#define VELTRA_PLUGIN_CHECKS(name)                                               \
    static void name##Body(PluginChecks& checks);                                \
    VELTRA_PLUGIN_EXPORT int name(char* report, size_t capacity) {               \
        PluginChecks checks;                                                     \
        name##Body(checks);                                                      \
        std::snprintf(report, capacity, "%s", checks.text.c_str());              \
        return checks.failures;                                                  \
    }                                                                            \
    static void name##Body(PluginChecks& checks)

struct PluginChecks {
    int failures = 0;
    std::string text;

    // Records a failure of the condition; what names the case.
    bool expect(bool condition, const std::string& what, const char* file, int line) {
        if (condition) return true;
        ++failures;
        text += std::string(file) + ":" + std::to_string(line) + ": " + what + "\n";
        return false;
    }
};

#define PLUGIN_EXPECT(checks, condition, what) (checks).expect((condition), (what), __FILE__, __LINE__)
