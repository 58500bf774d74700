// The plug-in module loader: opens every library of its modules folder, starts each (its start function
// registers the library's modules: id and name checks, the descriptors kept by the loader), and at unloading
// deletes the descriptors before it stops and closes the libraries. Message thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/DllLoader.h"
#include "app/Module.h"
#include "veltra/ApiModuleInfo.h"

namespace Veltra {

// The flag "moduleLoader" (prefix "loader"): the progress of loading and unloading.
extern int logModuleLoader;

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
    // A loader of the libraries in the folder; nothing is loaded before loadModules.
    explicit ModuleLoader(FileName folder = FileName());
    // Unloads first.
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Opens and starts every library of the folder (see findModuleLibraries) in path order; a library that
    // fails to open or lacks an entry point is logged, closed and skipped.
    void loadModules();
    // Unregisters and deletes every registered descriptor, then stops and closes the libraries in load order.
    // A descriptor with live modules (and every library) stays, logged, so that no code of a closed library
    // can run.
    void unloadModules();

    const FileName& folder() const { return folder_; }
    const std::vector<RefPtr<DllLoader>>& loadedLibraries() const { return libraries_; }

    // The loader whose start function is running; null when none.
    static ModuleLoader* current();

    // Marks the start function of the library as running (registration allowed) or ended.
    void beginLibraryStart(const FileName& libraryFile);
    void endLibraryStart();

    // Register a plug-in module (Veltra::registerModule comes here); false (logged) when it is refused.
    // Only the command and pane records carry their kind's fields: a plain record of those kinds, or a
    // record whose type field names another kind, is refused as an invalid module type.
    static bool registerModule(const ApiModuleInfo& info);
    static bool registerModule(const ApiCommandModuleInfo& info);
    static bool registerModule(const ApiWorkPaneModuleInfo& info);

    const std::vector<std::unique_ptr<VeltraModuleInfo>>& registeredInfos() const { return infos_; }

private:
    static bool registerRecord(const ApiModuleInfo& info, const ApiCommandModuleInfo* command,
                               const ApiWorkPaneModuleInfo* pane);
    bool registerInLibrary(const ApiModuleInfo& info, const ApiCommandModuleInfo* command,
                           const ApiWorkPaneModuleInfo* pane);

    FileName folder_;
    RefPtr<DllLoader> currentLibrary_;
    std::vector<RefPtr<DllLoader>> libraries_;
    FileName startingLibrary_;
    bool starting_ = false;
    std::vector<std::unique_ptr<VeltraModuleInfo>> infos_;
};

}  // namespace Veltra
