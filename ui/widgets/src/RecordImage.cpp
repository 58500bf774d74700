// Record images decoded once and kept by the toolkit's image cache.
#include "widgets/RecordImage.h"

#include "app/ResourceRecordTable.h"

namespace Veltra {

juce::Image recordImage(int record) {
    if (record < 0 || record >= kResourceRecordCount) return {};
    const ResourceRecordEntry& entry = resourceRecordTable[static_cast<size_t>(record)];
    if (entry.data == nullptr || entry.size <= 0) return {};
    return juce::ImageCache::getFromMemory(entry.data, entry.size);
}

}  // namespace Veltra
