// Loading and unloading of the plug-in libraries, and the registration of their modules during a library's
// start function.
#include "app/ModuleLoader.h"

#include "app/CCommandInfo.h"
#include "app/CWorkPaneModuleInfo.h"
#include "app/ModuleLibraryFiles.h"
#include "app/ModuleRegistry.h"
#include "app/PluginFailures.h"
#include "api/ApiModuleRegistrationSeam.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/IconSet.h"

namespace Veltra {

// Opens the plug-in libraries found under a folder, runs the start function of each, and turns the
// records handed over during that call into module descriptors. While a start function runs,
// gCurrentLoader and starting_ let the static registerModule functions find the loader;
// registerInLibrary then checks the record, builds the descriptor, enters it in the registry and
// keeps it in infos_. Unloading runs the other way: descriptors leave the registry and are freed
// before the libraries close. Whatever is still in use moves to keptModules instead.
int logModuleLoader = registerLogFlag(&logModuleLoader, 0, "\"loader\"", "moduleLoader",
                                      "log the loading and unloading of plug-in modules", true, false);

namespace {

// Set by beginLibraryStart and cleared by endLibraryStart, so at other times a registration finds
// no loader and is refused.
ModuleLoader* gCurrentLoader = nullptr;

// The descriptors still in use by live modules at unloading, and their libraries: kept for the rest of the
// process, never closed.
struct KeptModules {
    std::vector<std::unique_ptr<VeltraModuleInfo>> infos;
    std::vector<RefPtr<DllLoader>> libraries;
};
KeptModules& keptModules() {
    // Allocated and never deleted, so that static destruction at exit cannot free the descriptors
    // or close the libraries.
    static KeptModules* kept = new KeptModules();
    return *kept;
}

// The descriptor's own reference to the plug-in's icon: an ApiImage is the address of its toolkit image
// (api/gui), shared through the application's icon set. Null without an icon or icon set.
std::shared_ptr<const juce::Image> pluginIconImage(const ApiImage* icon) {
    const IconSet* icons = AppServices::iconSet();
    if (icon == nullptr || icons == nullptr) return nullptr;
    return icons->sharedImage(*reinterpret_cast<const juce::Image*>(icon));
}

// Plug-in records may leave texts null, and building a std::string from a null pointer is
// undefined.
const char* textOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The argument type of each function selects the matching registerModule overload; distinct names
// let their addresses be taken without a cast.
bool registerPlainRecord(const ApiModuleInfo& info) { return ModuleLoader::registerModule(info); }
bool registerCommandRecord(const ApiCommandModuleInfo& info) { return ModuleLoader::registerModule(info); }
bool registerWorkPaneRecord(const ApiWorkPaneModuleInfo& info) { return ModuleLoader::registerModule(info); }

// Veltra::registerModule reaches the loader wherever the loader is linked.
const ApiModuleRegistrar kLoaderRegistrar{registerPlainRecord, registerCommandRecord, registerWorkPaneRecord};
[[maybe_unused]] const bool kRegistrarInstalled = (setApiModuleRegistrar(&kLoaderRegistrar), true);

// Text with n bars gives n + 1 parts: "|Filters|Blur" becomes "", "Filters", "Blur". Empty text
// gives no parts at all, while "|" gives two empty ones.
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
        // Looks only at the parts between the leading empty one and the module name. For "|A||B"
        // the parts are "", "A", "", "B", and the loop stops at index 2.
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
    // Unloading still runs with the loader intact, so the descriptors leave the registry before
    // the members that own them are destroyed.
    unloadModules();
    if (gCurrentLoader == this) gCurrentLoader = nullptr;
}

void ModuleLoader::loadModules() {
    const std::string folderText = folder_.getFullString();
    if (logModuleLoader) logPrefixFmt("loader", "loading modules from '%s'", folderText.c_str());
    for (const FileName& file : findModuleLibraries(folder_)) {
        const std::string path = file.getFullString();
        // Each file gets its own loader object. A library that fails to load is passed over and
        // the loop goes on with the next.
        currentLibrary_ = new DllLoader(file);
        if (!currentLibrary_->load()) {
            if (logModuleLoader) logPrefixFmt("loader", "failed to load module '%s", path.c_str());
        } else if (currentLibrary_->isLoaded()) {
            // Registrations are accepted only between these two calls, and file is the library
            // they are attributed to.
            beginLibraryStart(file);
            currentLibrary_->start();
            endLibraryStart();
            // Only started libraries are listed, so unloadModules never meets one whose start was
            // not called.
            libraries_.push_back(currentLibrary_);
            // A start function that threw leaves what it registered greyed; the other libraries still load.
            if (isPluginLibraryDisabled(path))
                disablePluginModules(path);
            else if (logModuleLoader)
                logPrefixFmt("loader", "loaded module '%s'", path.c_str());
        } else {
            logError("failed to start module '%s", path.c_str());
        }
        // A library that was not started is closed here.
        currentLibrary_ = nullptr;
    }
    endLibraryStart();
}

// The order matters: descriptors first, libraries last. Descriptors hold function addresses inside
// the libraries, so they must be unregistered and freed, or kept along with the code, before
// anything is closed.
void ModuleLoader::unloadModules() {
    if (logModuleLoader) logPrefixFmt("loader", "unloading modules from '%s'", folder_.getFullString().c_str());
    ModuleRegistry& registry = ModuleRegistry::instance();
    bool inUse = false;
    for (auto& info : infos_) {
        // The instance count is kept by id apart from the descriptor, so it can still be read
        // after this. With the entry gone, the registry creates no further instances of the
        // module.
        registry.unregisterInfo(*info);
        if (registry.instanceCount(info->id) > 0) {
            logError("module '%s' is still in use: its library stays open", info->name.c_str());
            // Live modules still refer to the descriptor, so it is moved out rather than freed by
            // the clear below. The moved pointer leaves a null in infos_, which does no harm
            // there.
            keptModules().infos.push_back(std::move(info));
            inUse = true;
        }
    }
    infos_.clear();
    // The code of a disabled library may still be named by what it left behind (observer records, callbacks):
    // it stays mapped, and is never called again.
    for (auto& library : libraries_)
        if (isPluginLibraryDisabled(library->libraryFile().getFullString()))
            keptModules().libraries.push_back(std::move(library));
    // Descriptors are not matched to their libraries here: a single module in use keeps every
    // library of this loader open.
    if (inUse) {
        for (auto& library : libraries_) keptModules().libraries.push_back(std::move(library));
    }
    // The last reference stops and closes each library.
    for (auto& library : libraries_) library = nullptr;
    libraries_.clear();
}

// Null except while a library's start function is running.
ModuleLoader* ModuleLoader::current() { return gCurrentLoader; }

// The file is remembered because the records do not name their library; registerInLibrary puts it
// into the descriptors and the category errors.
void ModuleLoader::beginLibraryStart(const FileName& libraryFile) {
    startingLibrary_ = libraryFile;
    starting_ = true;
    gCurrentLoader = this;
}

void ModuleLoader::endLibraryStart() {
    starting_ = false;
    // Cleared only if it still points here, so one loader does not end the start phase of another.
    if (gCurrentLoader == this) gCurrentLoader = nullptr;
}

// The three overloads meet in registerRecord, and the non-null pointer tells which kind of record
// came in. A plain record passes neither pointer, so registerInLibrary refuses it as an invalid
// type whatever its mType says.
bool ModuleLoader::registerModule(const ApiModuleInfo& info) { return registerRecord(info, nullptr, nullptr); }

bool ModuleLoader::registerModule(const ApiCommandModuleInfo& info) { return registerRecord(info, &info, nullptr); }

bool ModuleLoader::registerModule(const ApiWorkPaneModuleInfo& info) { return registerRecord(info, nullptr, &info); }

bool ModuleLoader::registerRecord(const ApiModuleInfo& info, const ApiCommandModuleInfo* command,
                                  const ApiWorkPaneModuleInfo* pane) {
    // Both conditions are checked before any member is used, so a late call from a plug-in is
    // logged and answered with false.
    if (gCurrentLoader == nullptr || !gCurrentLoader->starting_) {
        logError("registration of modules is only valid during startup");
        return false;
    }
    return gCurrentLoader->registerInLibrary(info, command, pane);
}

bool ModuleLoader::registerInLibrary(const ApiModuleInfo& info, const ApiCommandModuleInfo* command,
                                     const ApiWorkPaneModuleInfo* pane) {
    ModuleRegistry& registry = ModuleRegistry::instance();
    const int32_t id = info.mModuleId;
    // Every id below the plug-in range is refused, 0 and negative ones included.
    if (id < kFirstReservedPluginModuleId) {
        logFmt("invalid module id '%d': ids should be equal or larger than '%d'", id, kFirstReservedPluginModuleId);
        return false;
    }
    // The first module to claim an id keeps it. Since libraries load in path order, the winner of
    // a clash is the same on each run.
    if (const VeltraModuleInfo* existing = registry.findModuleInfo(id)) {
        logError("module id '%d' is in use by module '%s'", id, existing->name.c_str());
        return false;
    }
    const ModuleCategoryPath path = checkModuleCategoryPath(textOrEmpty(info.mFullName), startingLibrary_);
    // Copied into a string, so the descriptor does not depend on the record's text staying alive.
    const std::string description = textOrEmpty(info.mDescription);

    std::unique_ptr<VeltraModuleInfo> made;
    // The type field and the kind of record must agree. A WorkPane type sent in a command record
    // matches neither branch and ends in the error below.
    if (info.mType == ModuleType::WorkPane && pane != nullptr) {
        if (pane->mInitFunction == nullptr) {
            logError("no init function specified for work pane module");
            return false;
        }
        if (pane->mCleanupFunction == nullptr) {
            logError("no cleanup function specified for work pane module");
            return false;
        }
        // The ids are copied out of the plug-in's array. A null array or a count of zero or less
        // gives an empty list.
        std::vector<int32_t> toolbarIds;
        if (pane->mWorkPaneToolbarModuleIds != nullptr && pane->mWorkPaneToolbarModuleIdCount > 0)
            toolbarIds.assign(pane->mWorkPaneToolbarModuleIds,
                              pane->mWorkPaneToolbarModuleIds + pane->mWorkPaneToolbarModuleIdCount);
        made = std::make_unique<CWorkPaneModuleInfo>(id, startingLibrary_, path.name, description, path.categoryFlag,
                                                     pane->mInitFunction, pane->mCleanupFunction,
                                                     std::move(toolbarIds), path.parts);
    } else if (info.mType == ModuleType::Command && command != nullptr) {
        // Checked at registration, so that a command without code never reaches the registry.
        if (command->mRunFunction == nullptr) {
            logError("no run function specified for command module");
            return false;
        }
        // The key as the table gives it (the plug-in interface's codes), translated once into this
        // platform's key press; none for -1.
        const KeyPress key = KeyPress::fromTableKey(command->mShortcutKeyCode, command->mShortcutModifierKeyFlag);
        made = std::make_unique<CCommandInfo>(id, startingLibrary_, info.mVersion, path.name, description,
                                              textOrEmpty(command->mShortcutGroupName), path.categoryFlag,
                                              key.isValid() ? key.keyCode() : -1, key.modifiers(),
                                              command->mRunFunction, pluginIconImage(command->mIcon), path.parts);
    } else {
        logError("invalid module type '%d'", static_cast<int>(info.mType));
        return false;
    }
    // The registry stores this address. Moving the unique_ptr into infos_ afterwards does not move
    // the descriptor itself, so the address stays good until unloadModules unregisters it.
    registry.registerInfo(*made);
    if (logModuleLoader) logPrefixFmt("loader", "registered module '%s'", made->name.c_str());
    infos_.push_back(std::move(made));
    return true;
}

}  // namespace Veltra
