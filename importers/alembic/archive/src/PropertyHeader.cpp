// Which stored sample each sample of a property reads.
#include "importers/alembic/archive/PropertyHeader.h"

namespace Veltra::abc {

// Maps sample indexes to stored samples, where the unchanged runs at the start and end are stored
// once.
uint32_t PropertyHeader::numStoredSamples() const {
    if (numSamples == 0) return 0;
    if (firstChangedIndex == 0 && lastChangedIndex == 0) return 1;
    return lastChangedIndex - firstChangedIndex + 2;
}

// With first 2 and last 5, five are stored: 0 and 1 read 0, 2 to 4 read 1 to 3, and 5 onwards
// reads 4.
uint32_t PropertyHeader::storedIndex(uint32_t index) const {
    if (index < firstChangedIndex || (firstChangedIndex == 0 && lastChangedIndex == 0)) return 0;
    if (index >= lastChangedIndex) return lastChangedIndex - firstChangedIndex + 1;
    return index - firstChangedIndex + 1;
}

}  // namespace Veltra::abc
