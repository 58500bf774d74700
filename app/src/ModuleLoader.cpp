// Registration of plug-in modules during a library's start function.
#include "app/ModuleLoader.h"

#include "app/ModuleRegistry.h"
#include "foundation/Log.h"

namespace Veltra {
namespace {

int gLogModuleLoader = registerLogFlag(&gLogModuleLoader, 0, "\"loader\"", "moduleLoader",
                                       "log the registration of plug-in modules", false, false);
ModuleLoader* gCurrentLoader = nullptr;

// A plug-in command runs the library's run function.
class PluginCommand : public VeltraCommand {
public:
    PluginCommand(const VeltraModuleInfo& info, bool (*run)()) : VeltraCommand(info), run_(run) {}
    bool execute(CommandParameters&) override { return run_ != nullptr && run_(); }

private:
    bool (*run_)();
};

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

ModuleLoader::ModuleLoader() = default;

ModuleLoader::~ModuleLoader() {
    for (auto& info : infos_) ModuleRegistry::instance().unregisterInfo(*info);
    if (gCurrentLoader == this) gCurrentLoader = nullptr;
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
        made = std::make_unique<WorkPaneModuleInfo>(info.id, startingLibrary_, ModuleFactory(), 1, path.name,
                                                    info.description, false, path.categoryFlag);
    } else if (info.type == ModuleType::Command) {
        const auto* command = dynamic_cast<const ApiCommandModuleInfo*>(&info);
        if (command == nullptr || command->runFunction == nullptr) {
            logError("no run function specified for command module");
            return false;
        }
        bool (*run)() = command->runFunction;
        made = std::make_unique<VeltraCommandInfo>(
            info.id, startingLibrary_,
            [run](const VeltraModuleInfo& descriptor) -> VeltraModule* { return new PluginCommand(descriptor, run); },
            info.version, path.name, info.description, command->shortcutGroup, path.categoryFlag, command->keyCode,
            command->modifiers);
    } else {
        logError("invalid module type '%d'", static_cast<int>(info.type));
        return false;
    }
    registry.registerInfo(*made);
    if (gLogModuleLoader) logPrefixFmt("loader", "registered module '%s'", made->name.c_str());
    infos_.push_back(std::move(made));
    return true;
}

}  // namespace Veltra
