// Registration of plug-in modules while a plug-in library is being started: id and name checks, and the
// descriptors the loader keeps until it unloads the libraries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Module.h"

namespace Veltra {

// What a plug-in hands in to register a module.
struct ApiModuleInfo {
    virtual ~ApiModuleInfo() = default;
    int32_t id = 0;
    ModuleType type = ModuleType::Invalid;
    std::string fullName;  // "|Category|Sub|Name" or "Name"
    std::string description;
    std::string author;
    uint32_t version = 0;
};

struct ApiCommandModuleInfo : ApiModuleInfo {
    bool (*runFunction)() = nullptr;
    std::string shortcutGroup;
    int keyCode = -1;
    int modifiers = 0;
};

struct ApiWorkPaneModuleInfo : ApiModuleInfo {
    bool (*initFunction)(void* layout) = nullptr;
    void (*cleanupFunction)() = nullptr;
    std::vector<int32_t> toolbarCommandIds;
};

// The parts of a full name split at every '|', checked; on failure the name is "???" and the category
// flag false. Errors name the library file.
struct ModuleCategoryPath {
    std::vector<std::string> parts;
    std::string name;
    bool categoryFlag = false;
    bool valid = false;
};
ModuleCategoryPath checkModuleCategoryPath(const std::string& fullName, const FileName& libraryFile);

class ModuleLoader {
public:
    ModuleLoader();
    ~ModuleLoader();

    // The loader whose start function is running; null when none.
    static ModuleLoader* current();

    // Marks the start function of the library as running (registration allowed) or ended.
    void beginLibraryStart(const FileName& libraryFile);
    void endLibraryStart();

    // Registers a plug-in module; false (logged) when it is refused.
    static bool registerModule(const ApiModuleInfo& info);

    const std::vector<std::unique_ptr<VeltraModuleInfo>>& registeredInfos() const { return infos_; }

private:
    bool registerInLibrary(const ApiModuleInfo& info);

    FileName startingLibrary_;
    bool starting_ = false;
    std::vector<std::unique_ptr<VeltraModuleInfo>> infos_;
};

}  // namespace Veltra
