// The data records of the application's resource file as the node types read them. The application
// installs the reader of its resource file; without one every record is missing.
#pragma once

#include <cstdint>
#include <vector>

namespace Veltra {

class ResourceRecordSource {
public:
    virtual ~ResourceRecordSource() = default;
    // The record's bytes; empty when the record is missing.
    virtual std::vector<uint8_t> binaryResource(uint32_t record) const = 0;
};

namespace ResourceRecords {
ResourceRecordSource* source();
// Returns the source installed before.
ResourceRecordSource* setSource(ResourceRecordSource* source);
// The record's bytes through the installed source; empty without one.
std::vector<uint8_t> binaryResource(uint32_t record);
}  // namespace ResourceRecords

}  // namespace Veltra
