// The service slot of the resource record source.
#include "nodetypes/services/ResourceRecords.h"

#include <atomic>

namespace Veltra::ResourceRecords {
namespace {
// Passes binary resource requests to the installed record source. Without one, binaryResource
// gives an empty vector, which a caller can't tell from a record that the source returns empty.
std::atomic<ResourceRecordSource*> sourceSlot{nullptr};
}  // namespace

ResourceRecordSource* source() { return sourceSlot.load(); }
ResourceRecordSource* setSource(ResourceRecordSource* newSource) { return sourceSlot.exchange(newSource); }

std::vector<uint8_t> binaryResource(uint32_t record) {
    ResourceRecordSource* current = sourceSlot.load();
    return current != nullptr ? current->binaryResource(record) : std::vector<uint8_t>{};
}

}  // namespace Veltra::ResourceRecords
