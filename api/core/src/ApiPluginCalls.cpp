// The handler of failed plug-in calls, and the report without one.
#include "api/ApiPluginCalls.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>

#include "foundation/Log.h"

namespace Veltra {

namespace {

// Holds the one process-wide handler that is asked whether plug-in code is disabled and is told of
// failures; without one, no code counts as disabled and failures go to the log.
std::atomic<PluginCallHandler*> installedHandler{nullptr};

}  // namespace

PluginCallHandler* setPluginCallHandler(PluginCallHandler* handler) { return installedHandler.exchange(handler); }

std::string codeLibraryName(const void* code) {
    Dl_info info{};
    // dladdr returns 0 when no loaded object contains the address; that, a null address and an
    // empty path all give "program".
    if (code == nullptr || ::dladdr(code, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
        return "program";
    return std::filesystem::path(info.dli_fname).filename().string();
}

bool isPluginCodeDisabled(const void* code) {
    PluginCallHandler* handler = installedHandler.load();
    return handler != nullptr && handler->isDisabled(code);
}

void reportPluginFailure(const void* code, const std::string& what) {
    if (PluginCallHandler* handler = installedHandler.load())
        handler->failed(code, what);
    else
        logError("Module '%s': %s", codeLibraryName(code).c_str(), what.c_str());
}

}  // namespace Veltra
