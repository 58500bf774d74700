// Opening, starting, stopping and closing one plug-in library through dlopen and dlsym.
#include "app/DllLoader.h"

#include <dlfcn.h>

#include "api/ApiPluginCalls.h"
#include "app/PluginFailures.h"
#include "foundation/Log.h"

namespace Veltra {
namespace {

// Reading dlerror() also clears it, so a second call for the same failure would return "unknown
// error". The text is copied because later loader calls may overwrite it.
std::string lastLoaderError() {
    const char* text = ::dlerror();
    return text != nullptr ? text : "unknown error";
}

}  // namespace

DllLoader::DllLoader(FileName libraryFile) : file_(std::move(libraryFile)) {}

DllLoader::~DllLoader() {
    // Must come before dlclose, since stop_ points into the library's code.
    if (started_) stop();
    if (handle_ == nullptr) return;
    ::dlerror();
    // Closing depends on the handle alone, so a library lacking an entry point is closed too.
    // leavePluginLibrary runs only when the close succeeds.
    if (::dlclose(handle_) != 0) {
        logError("failed to close '%s': '%s'", file_.getFullString().c_str(), lastLoaderError().c_str());
    } else {
        handle_ = nullptr;
        leavePluginLibrary(file_.getFullString());
    }
}

// True means the library opened, not that it can run: a missing entry point is logged and leaves
// isLoaded() false.
bool DllLoader::load() {
    const std::string path = file_.getFullString();
    if (!file_.existsAsFile()) {
        logError("file '%s' does not exist", path.c_str());
        return false;
    }
    ::dlerror();
    // RTLD_NOW makes unresolved functions fail here rather than at first call; RTLD_LOCAL keeps
    // the library's symbols from resolving references in libraries loaded later.
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        logError("failed to open '%s': '%s'", path.c_str(), lastLoaderError().c_str());
        return false;
    }
    enterPluginLibrary(path);
    ::dlerror();
    start_ = reinterpret_cast<EntryPoint>(::dlsym(handle_, kStartFunctionName));
    if (start_ == nullptr)
        logError("failed to find module start function '%s' in '%s': '%s'", kStartFunctionName, path.c_str(),
                 lastLoaderError().c_str());
    ::dlerror();
    stop_ = reinterpret_cast<EntryPoint>(::dlsym(handle_, kStopFunctionName));
    if (stop_ == nullptr)
        logError("failed to find module stop function '%s' in '%s': '%s'", kStopFunctionName, path.c_str(),
                 lastLoaderError().c_str());
    return true;
}

bool DllLoader::isLoaded() const {
    return !file_.isEmpty() && handle_ != nullptr && start_ != nullptr && stop_ != nullptr;
}

bool DllLoader::start() {
    if (!isLoaded()) return false;
    // A start function that threw counts as started: it may have registered modules.
    started_ = true;
    callPluginCode(start_, [this] { start_(); });
    return true;
}

bool DllLoader::stop() {
    if (!isLoaded()) return false;
    if (started_) {
        // Cleared before the call, so a repeated stop(), or the destructor after it, returns
        // without running stop_ again.
        started_ = false;
        callPluginCode(stop_, [this] { stop_(); });
    }
    return true;
}

}  // namespace Veltra
