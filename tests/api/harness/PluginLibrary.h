// The host side of the API test harness: opens a test plug-in the way the program opens a module
// (dlopen with RTLD_NOW | RTLD_LOCAL, so that every API symbol it uses must resolve against the host's
// exports at once) and hands out its extern "C" entry points.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    // Why opening failed; empty when it did not.
    const std::string& error() const { return error_; }

    // The entry point, or null (with a test failure naming it) when the plug-in has none.
    void* symbol(const char* name) const;
    template <typename Function>
    Function* function(const char* name) const {
        return reinterpret_cast<Function*>(symbol(name));
    }

    // Runs a check function declared with VELTRA_PLUGIN_CHECKS; fails with its report.
    ::testing::AssertionResult runChecks(const char* name) const;

private:
    void* handle_ = nullptr;
    std::string error_;
};

// The test plug-in of this program, opened once on first use and kept open until the program ends.
const PluginLibrary& testPlugin();

}  // namespace testsupport
