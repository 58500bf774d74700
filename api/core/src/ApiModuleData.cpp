// Veltra::ApiModuleData: the module data file through the installed store.
#include <atomic>

#include "ApiBinarySupport.h"
#include "api/ApiModuleDataSeam.h"
#include "foundation/Log.h"
#include "veltra/ApiModuleInfo.h"

namespace Veltra {

namespace {

std::atomic<const ApiModuleDataStore*> installedStore{nullptr};

}  // namespace

void setApiModuleDataStore(const ApiModuleDataStore* store) { installedStore.store(store); }

ApiBinaryTable* ApiModuleData::load(int32_t moduleId) {
    const ApiModuleDataStore* store = installedStore.load();
    if (store == nullptr || store->load == nullptr) return nullptr;
    const RefPtr<BinaryTable> table = store->load(moduleId);
    return table ? newTableHandle(table.get()) : nullptr;
}

bool ApiModuleData::store(int32_t moduleId, const ApiBinaryTable& table) {
    const ApiModuleDataStore* store = installedStore.load();
    if (store == nullptr || store->store == nullptr) {
        logError("there is no module data file to store the data of module %d in", moduleId);
        return false;
    }
    // A null handle comes in as a null reference; the options of this library keep the test.
    const ApiBinaryTable* handle = &table;
    const BinaryTable* stored = handle != nullptr ? tableOf(*handle) : nullptr;
    if (stored == nullptr) {
        logError("no table to store for module %d", moduleId);
        return false;
    }
    return store->store(moduleId, *stored);
}

}  // namespace Veltra
