// The binding of the resource data file's records to the application's table.
#include "app/ResourceRecordTable.h"

#include "files/ResourceData.h"
#include "nodetypes/services/ResourceRecords.h"

namespace Veltra {

std::array<ResourceRecordEntry, kResourceRecordCount> resourceRecordTable;

namespace {

// The node types read records as copies of their bytes.
class LoadedResourceRecords : public ResourceRecordSource {
public:
    std::vector<uint8_t> binaryResource(uint32_t record) const override {
        const unsigned char* data = nullptr;
        int32_t size = 0;
        if (record > static_cast<uint32_t>(INT32_MAX) ||
            !Veltra::binaryResource(static_cast<int32_t>(record), data, size) || data == nullptr || size <= 0)
            return {};
        return std::vector<uint8_t>(data, data + size);
    }
};

LoadedResourceRecords loadedResourceRecords;

}  // namespace

bool bindResourceRecords() {
    // A load replaces the records of an earlier one, whose bytes are gone.
    resourceRecordTable.fill(ResourceRecordEntry{});
    bool all = true;
    for (int32_t i = 0; i < kResourceRecordCount; ++i) {
        ResourceRecordEntry& entry = resourceRecordTable[static_cast<size_t>(i)];
        if (!binaryResource(i, entry.data, entry.size)) all = false;
    }
    return all;
}

void releaseResourceRecords() {
    resourceRecordTable.fill(ResourceRecordEntry{});
    releaseResourceData();
}

void installResourceRecordBinding() {
    setResourceBinding(bindResourceRecords);
    ResourceRecords::setSource(&loadedResourceRecords);
}

}  // namespace Veltra
