// Loading the build's resource data file for the tests of the built-in scripts.
#include "BuiltinRecords.h"

#include "app/ResourceRecordTable.h"
#include "files/ResourceData.h"
#include "foundation/FileName.h"

namespace Veltra::luatest {

// Saves the current record source before installing the binding and loading the data file, and
// restores it on destruction; text reads the global record table.
BuiltinRecords::BuiltinRecords() : previousSource_(ResourceRecords::source()) {
    installResourceRecordBinding();
    loaded_ = loadResourceDataFile(error_, FileName(std::string(VELTRA_RESOURCE_FOLDER)));
}

BuiltinRecords::~BuiltinRecords() {
    releaseResourceRecords();
    setResourceBinding(nullptr);
    ResourceRecords::setSource(previousSource_);
}

std::string BuiltinRecords::text(int32_t record) {
    const ResourceRecordEntry& entry = resourceRecordTable[static_cast<size_t>(record)];
    // A record without data or with a size of zero or less yields an empty string, so no negative
    // size reaches the cast below.
    if (entry.data == nullptr || entry.size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(entry.data), static_cast<size_t>(entry.size));
}

}  // namespace Veltra::luatest
