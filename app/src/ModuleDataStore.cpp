// Reading and writing the module data file over the typed binary container's file reader and writer.
#include "app/ModuleDataStore.h"

#include <filesystem>

#include "api/ApiModuleDataSeam.h"
#include "app/VeltraApp.h"
#include "binary/BinaryTableFile.h"
#include "foundation/Log.h"

namespace Veltra {

// Keeps one table per module id inside a root table that is read from the module data file and
// written back whole at each store. While statics are initialised, two free functions are handed
// to the API seam; they forward to the store that veltraApp points at. load fixes the path that
// storeModuleData later writes to, and kMagic in the file is what load accepts as its own.
int logModuleData = registerLogFlag(&logModuleData, 0, "\"moduleData\"", "moduleData",
                                    "log the reading and writing of the module data file", true, false);

namespace {

// Veltra::ApiModuleData reaches the application's store wherever the store is linked.
RefPtr<BinaryTable> loadApplicationModuleData(int32_t moduleId) {
    // Without a store the caller gets null, the same answer as for a module with no data; only the
    // log tells the two apart.
    if (veltraApp.moduleDataStore == nullptr) {
        if (logModuleData) logPrefixFmt("moduleData", "module application data was not loaded");
        return nullptr;
    }
    return veltraApp.moduleDataStore->moduleData(moduleId);
}

bool storeApplicationModuleData(int32_t moduleId, const BinaryTable& table) {
    if (veltraApp.moduleDataStore == nullptr) {
        logError("there is no module data file to store the data of module %d in", moduleId);
        return false;
    }
    return veltraApp.moduleDataStore->storeModuleData(moduleId, table);
}

// The seam receives this object's address, so it has static storage, and it stands above
// kStoreInstalled because initialisers in one file run from top to bottom.
const ApiModuleDataStore kApplicationStore{loadApplicationModuleData, storeApplicationModuleData};
[[maybe_unused]] const bool kStoreInstalled = (setApiModuleDataStore(&kApplicationStore), true);

}  // namespace

void ModuleDataStore::load(const FileName& folder) {
    // Everything is reset before the existence check, so a second load from a folder without the
    // file leaves nothing of the first one behind.
    root_ = nullptr;
    file_ = FileName(folder, FileName(kFileName));
    contentVersion_ = 0;
    if (!file_.existsAsFile()) return;
    std::string magic;
    uint32_t version = 0;
    RefPtr<BinaryTable> table = readBinaryTableFile(file_.getFullString(), magic, version);
    // Only the magic is checked; the version is merely recorded. On failure root_ stays null and
    // contentVersion_ stays 0.
    if (!table || magic != kMagic) {
        logError("failed to load module application data");
        return;
    }
    root_ = std::move(table);
    contentVersion_ = version;
}

RefPtr<BinaryTable> ModuleDataStore::moduleData(int32_t moduleId) const {
    if (!root_) {
        if (logModuleData) logPrefixFmt("moduleData", "module application data was not loaded");
        return nullptr;
    }
    RefPtr<BinaryTable> table;
    if (!root_->has(moduleId) || !root_->getTable(moduleId, table)) {
        if (logModuleData) logPrefixFmt("moduleData", "no application data found for module id %d", moduleId);
        return nullptr;
    }
    return table;
}

bool ModuleDataStore::storeModuleData(int32_t moduleId, const BinaryTable& table) {
    // With no file loaded, the first store starts from an empty root.
    if (!root_) root_ = makeRef<BinaryTable>();
    auto copy = makeRef<BinaryTable>();
    // The elements are copied into a new table, so root_ never holds the caller's own table
    // object.
    for (const auto& [id, element] : table.elements()) copy->insert(BinaryElement(element));
    // The module's data is replaced, not merged: keys missing from the new table are gone
    // afterwards.
    root_->erase(moduleId);
    root_->setTable(moduleId, copy);
    // The user's state folder may not exist yet.
    std::error_code ignored;
    if (file_.isAbsolute()) std::filesystem::create_directories(file_.getParentString(), ignored);
    // The whole root is written, other modules' data included. A failed write returns false, but
    // the new data stays in memory.
    if (!writeBinaryTableFile(kMagic, kContentVersion, root_, file_.getFullString())) {
        logError("failed to write module application data to '%s'", file_.getFullString().c_str());
        return false;
    }
    return true;
}

}  // namespace Veltra
