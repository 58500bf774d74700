// The table of opened plug-in libraries and the handler of failed plug-in calls that works on it.
#include "app/PluginFailures.h"

#include <dlfcn.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "api/ApiPluginCalls.h"
#include "app/ModuleRegistry.h"
#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "foundation/Log.h"

namespace Veltra {

namespace {

// Records by path which plug-in libraries are open and which of them have failed. A failing call
// is traced from its code address to its library, which is marked disabled at once under the
// mutex; disabling its module descriptors and telling the window follows later on the message
// thread. A library must be entered before its failures can disable it, and leaving it drops the
// record.
struct LibraryState {
    std::string path;
    bool disabled = false;
};

class PluginLibraries final : public PluginCallHandler {
public:
    // Entering a path again keeps its record, so a disabled library does not become enabled that
    // way.
    void enter(const std::string& path) {
        const std::lock_guard lock(mutex_);
        if (find(path) == nullptr) libraries_.push_back({path, false});
    }

    void leave(const std::string& path) {
        const std::lock_guard lock(mutex_);
        std::erase_if(libraries_, [&](const LibraryState& library) { return library.path == path; });
    }

    bool isLibraryDisabled(const std::string& path) {
        const std::lock_guard lock(mutex_);
        const LibraryState* library = find(path);
        return library != nullptr && library->disabled;
    }

    // The mutex is taken inside isLibraryDisabled and must not be held here, as std::mutex is not
    // recursive. Code whose library cannot be found counts as enabled.
    bool isDisabled(const void* code) override {
        const std::string path = libraryPath(code);
        return !path.empty() && isLibraryDisabled(path);
    }

    void failed(const void* code, const std::string& what) override {
        const std::string path = libraryPath(code);
        bool known = false;
        {
            // The inner scope releases the mutex before logging and posting, so neither runs under
            // the lock.
            const std::lock_guard lock(mutex_);
            if (LibraryState* library = find(path)) {
                library->disabled = true;
                known = true;
            }
        }
        logError("Module '%s': %s", codeLibraryName(code).c_str(), what.c_str());
        // Code outside the listed libraries is logged and nothing is disabled. For a listed one
        // the flag is already set by now, so it counts even if no message manager exists yet;
        // loadModules reads it after each start function.
        if (!known) return;
        // Later, on the message thread: the failing call may come from a pane that closing would delete.
        if (juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating())
            messages->callAsync([path] { disablePluginModules(path); });
    }

private:
    static std::string libraryPath(const void* code) {
        // dladdr names the loaded object that contains the address. The lookup works only if that
        // name equals the string given to enter, character for character.
        Dl_info info{};
        if (code == nullptr || ::dladdr(code, &info) == 0 || info.dli_fname == nullptr) return {};
        return info.dli_fname;
    }

    // The caller must hold mutex_, and the pointer is good only while it does: enter may
    // reallocate the vector and leave shifts its elements.
    LibraryState* find(const std::string& path) {
        for (LibraryState& library : libraries_)
            if (library.path == path) return &library;
        return nullptr;
    }

    std::mutex mutex_;
    std::vector<LibraryState> libraries_;
};

PluginLibraries& pluginLibraries() {
    // Never deleted, because the call handler keeps this address and plug-in calls may still come
    // while statics are destroyed.
    static PluginLibraries* libraries = [] {
        auto* made = new PluginLibraries();
        setPluginCallHandler(made);
        return made;
    }();
    return *libraries;
}

// Installed before main runs, wherever the module system is linked.
[[maybe_unused]] const bool kHandlerInstalled = (pluginLibraries(), true);

}  // namespace

void enterPluginLibrary(const std::string& path) { pluginLibraries().enter(path); }

void leavePluginLibrary(const std::string& path) { pluginLibraries().leave(path); }

bool isPluginLibraryDisabled(const std::string& path) { return pluginLibraries().isLibraryDisabled(path); }

std::vector<int32_t> disablePluginModules(const std::string& path) {
    ModuleRegistry& registry = ModuleRegistry::instance();
    std::vector<int> ids;
    registry.moduleIds(ids);
    std::vector<int32_t> disabled;
    for (int id : ids) {
        VeltraModuleInfo* info = registry.findModuleInfo(id);
        // Modules already disabled are skipped, so a second call for the same library returns an
        // empty list and does not notify the window again.
        if (info == nullptr || info->disabled || info->libraryFile.getFullString() != path) continue;
        info->disabled = true;
        disabled.push_back(id);
    }
    // While modules load there may be no window yet; the flags in the descriptors are set all the
    // same.
    if (!disabled.empty() && veltraApp.window != nullptr) veltraApp.window->modulesDisabled(disabled);
    return disabled;
}

}  // namespace Veltra
