// Loading and unloading of the plug-in libraries, and the registration of their modules during a library's
// start function.
#include "app/ModuleLoader.h"

#include "app/CCommandInfo.h"
#include "app/CWorkPaneModuleInfo.h"
#include "app/ModuleLibraryFiles.h"
#include "app/ModuleRegistry.h"
#include "foundation/Log.h"
#include "nodes/AppServices.h"
#include "nodes/IconSet.h"

namespace Veltra {

int logModuleLoader = registerLogFlag(&logModuleLoader, 0, "\"loader\"", "moduleLoader",
                                      "log the loading and unloading of plug-in modules", true, false);

namespace {

ModuleLoader* gCurrentLoader = nullptr;

// The descriptors still in use by live modules at unloading, and their libraries: kept for the rest of the
// process, never closed.
struct KeptModules {
    std::vector<std::unique_ptr<VeltraModuleInfo>> infos;
    std::vector<RefPtr<DllLoader>> libraries;
};
KeptModules& keptModules() {
    static KeptModules* kept = new KeptModules();
    return *kept;
}

// A copy of the plug-in's icon as an image of the application's icon set; null without pixels or icon set.
std::shared_ptr<const juce::Image> pluginIconImage(const ApiCommandModuleInfo& info) {
    const uint64_t bytes = uint64_t(info.iconWidth) * info.iconHeight * 4;
    if (bytes == 0 || info.iconPixels.size() != bytes) return nullptr;
    const IconSet* icons = AppServices::iconSet();
    return icons != nullptr ? icons->imageFromPixels(info.iconWidth, info.iconHeight, info.iconPixels.data())
                            : nullptr;
}

std::vector<std::string> splitAtBars(const std::string& text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}

}  // namespace

ModuleCategoryPath checkModuleCategoryPath(const std::string& fullName, const FileName& libraryFile) {
    ModuleCategoryPath path;
    path.parts = splitAtBars(fullName);
    const std::string library = libraryFile.getFullString();
    bool ok = true;
    if (path.parts.empty()) {
        logError("%s - module category is empty!", library.c_str());
        ok = false;
    } else if (path.parts.size() > 1 && !path.parts.front().empty()) {
        logError("%s - module category path must start with a '|'", library.c_str());
        ok = false;
    } else {
        for (size_t i = 1; i + 1 < path.parts.size(); ++i) {
            if (path.parts[i].empty()) {
                logError("%s -  module sub-categories must not be an empty string!", library.c_str());
                ok = false;
                break;
            }
        }
    }
    path.valid = ok;
    if (ok) {
        path.name = path.parts.back();
        path.categoryFlag = path.parts.size() > 1;
    } else {
        path.name = "???";
        path.categoryFlag = false;
    }
    return path;
}

ModuleLoader::ModuleLoader(FileName folder) : folder_(std::move(folder)) {}

ModuleLoader::~ModuleLoader() {
    unloadModules();
    if (gCurrentLoader == this) gCurrentLoader = nullptr;
}

void ModuleLoader::loadModules() {
    const std::string folderText = folder_.getFullString();
    if (logModuleLoader) logPrefixFmt("loader", "loading modules from '%s'", folderText.c_str());
    for (const FileName& file : findModuleLibraries(folder_)) {
        const std::string path = file.getFullString();
        currentLibrary_ = new DllLoader(file);
        if (!currentLibrary_->load()) {
            if (logModuleLoader) logPrefixFmt("loader", "failed to load module '%s", path.c_str());
        } else if (currentLibrary_->isLoaded()) {
            beginLibraryStart(file);
            currentLibrary_->start();
            endLibraryStart();
            libraries_.push_back(currentLibrary_);
            if (logModuleLoader) logPrefixFmt("loader", "loaded module '%s'", path.c_str());
        } else {
            logError("failed to start module '%s", path.c_str());
        }
        // A library that was not started is closed here.
        currentLibrary_ = nullptr;
    }
    endLibraryStart();
}

void ModuleLoader::unloadModules() {
    if (logModuleLoader) logPrefixFmt("loader", "unloading modules from '%s'", folder_.getFullString().c_str());
    ModuleRegistry& registry = ModuleRegistry::instance();
    bool inUse = false;
    for (auto& info : infos_) {
        registry.unregisterInfo(*info);
        if (registry.instanceCount(info->id) > 0) {
            logError("module '%s' is still in use: its library stays open", info->name.c_str());
            keptModules().infos.push_back(std::move(info));
            inUse = true;
        }
    }
    infos_.clear();
    if (inUse) {
        for (auto& library : libraries_) keptModules().libraries.push_back(std::move(library));
    }
    // The last reference stops and closes each library.
    for (auto& library : libraries_) library = nullptr;
    libraries_.clear();
}

ModuleLoader* ModuleLoader::current() { return gCurrentLoader; }

void ModuleLoader::beginLibraryStart(const FileName& libraryFile) {
    startingLibrary_ = libraryFile;
    starting_ = true;
    gCurrentLoader = this;
}

void ModuleLoader::endLibraryStart() {
    starting_ = false;
    if (gCurrentLoader == this) gCurrentLoader = nullptr;
}

bool ModuleLoader::registerModule(const ApiModuleInfo& info) {
    if (gCurrentLoader == nullptr || !gCurrentLoader->starting_) {
        logError("registration of modules is only valid during startup");
        return false;
    }
    return gCurrentLoader->registerInLibrary(info);
}

bool ModuleLoader::registerInLibrary(const ApiModuleInfo& info) {
    ModuleRegistry& registry = ModuleRegistry::instance();
    if (info.id < kFirstReservedPluginModuleId) {
        logFmt("invalid module id '%d': ids should be equal or larger than '%d'", info.id,
               kFirstReservedPluginModuleId);
        return false;
    }
    if (const VeltraModuleInfo* existing = registry.findModuleInfo(info.id)) {
        logError("module id '%d' is in use by module '%s'", info.id, existing->description.c_str());
        return false;
    }
    ModuleCategoryPath path = checkModuleCategoryPath(info.fullName, startingLibrary_);

    std::unique_ptr<VeltraModuleInfo> made;
    if (info.type == ModuleType::WorkPane) {
        const auto* pane = dynamic_cast<const ApiWorkPaneModuleInfo*>(&info);
        if (pane == nullptr || pane->initFunction == nullptr) {
            logError("no init function specified for work pane module");
            return false;
        }
        if (pane->cleanupFunction == nullptr) {
            logError("no cleanup function specified for work pane module");
            return false;
        }
        made = std::make_unique<CWorkPaneModuleInfo>(info.id, startingLibrary_, path.name, info.description,
                                                     path.categoryFlag, pane->initFunction, pane->cleanupFunction,
                                                     pane->toolbarCommandIds, path.parts);
    } else if (info.type == ModuleType::Command) {
        const auto* command = dynamic_cast<const ApiCommandModuleInfo*>(&info);
        if (command == nullptr || command->runFunction == nullptr) {
            logError("no run function specified for command module");
            return false;
        }
        made = std::make_unique<CCommandInfo>(info.id, startingLibrary_, info.version, path.name, info.description,
                                              command->shortcutGroup, path.categoryFlag, command->keyCode,
                                              command->modifiers, command->runFunction, pluginIconImage(*command),
                                              path.parts);
    } else {
        logError("invalid module type '%d'", static_cast<int>(info.type));
        return false;
    }
    registry.registerInfo(*made);
    if (logModuleLoader) logPrefixFmt("loader", "registered module '%s'", made->name.c_str());
    infos_.push_back(std::move(made));
    return true;
}

}  // namespace Veltra
