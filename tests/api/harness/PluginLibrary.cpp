// Opening test plug-ins and calling their entry points.
#include "PluginLibrary.h"

#include <dlfcn.h>

#include <vector>

namespace testsupport {

// Owns one dlopen handle: the constructor opens it or keeps the loader's message, symbol looks
// names up in it, and runChecks turns a check function's failure count into a test result.
PluginLibrary::PluginLibrary(const std::string& path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // dlerror reports the latest failure only, so its text is copied before any other loader call.
    if (handle_ == nullptr) error_ = dlerror();
}

PluginLibrary::~PluginLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

void* PluginLibrary::symbol(const char* name) const {
    if (handle_ == nullptr) {
        ADD_FAILURE() << "the plug-in is not open: " << error_;
        return nullptr;
    }
    dlerror();
    void* address = dlsym(handle_, name);
    if (address == nullptr) ADD_FAILURE() << "the plug-in has no entry point " << name;
    return address;
}

::testing::AssertionResult PluginLibrary::runChecks(const char* name) const {
    auto* checks = function<int(char*, size_t)>(name);
    if (checks == nullptr) return ::testing::AssertionFailure() << "no check function " << name;
    // The vector is zero-filled, so the report prints as an empty string if the check function
    // writes nothing.
    std::vector<char> report(64 * 1024);
    const int failures = checks(report.data(), report.size());
    if (failures == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failures << " checks of " << name << " failed:\n" << report.data();
}

const PluginLibrary& testPlugin() {
    static const PluginLibrary plugin(VELTRA_API_TEST_PLUGIN);
    return plugin;
}

}  // namespace testsupport
