// The module data file "module_data.vlb": one binary table of application data per module id, kept under
// that id in the root table of a typed binary container ("MODULE_DATA_MAGIC", content version 3040000).
// Message thread only.
#pragma once

#include <cstdint>
#include <string>

#include "binary/BinaryTable.h"
#include "foundation/FileName.h"

namespace Veltra {

// The flag "moduleData" (prefix "moduleData").
extern int logModuleData;

class ModuleDataStore {
public:
    static constexpr const char* kFileName = "module_data.vlb";
    static constexpr const char* kMagic = "MODULE_DATA_MAGIC";
    static constexpr uint32_t kContentVersion = 3040000;

    // Reads the folder's file; a missing file is no error and leaves no data, an unreadable one or one with
    // another magic string logs "failed to load module application data" and leaves none either.
    void load(const FileName& folder);
    // The module's table; null (under the flag, logged) before a load or when the module has none.
    RefPtr<BinaryTable> moduleData(int32_t moduleId) const;
    // Stores a copy of the table under the id and writes the whole file (its folder made when missing) through
    // a temporary file: false
    // (logged) when the write failed, and the file on disk stays as it was.
    bool storeModuleData(int32_t moduleId, const BinaryTable& table);

    const FileName& fileName() const { return file_; }
    uint32_t contentVersion() const { return contentVersion_; }

private:
    RefPtr<BinaryTable> root_;
    FileName file_;
    uint32_t contentVersion_ = 0;
};

}  // namespace Veltra
