// Copy and assignment rules of the shader system's entries.
#include "shaders/ShaderEntry.h"

namespace Veltra {

// Counts the zero bits below the lowest set bit: 0x30 is halved four times before bit 0 is set,
// giving 4. Zero returns early because the loop would never end on it.
uint16_t lowestBitPosition(uint16_t mask) {
    if (mask == 0) return 0;
    uint16_t shift = 0;
    while ((mask & 1u) == 0) {
        mask = static_cast<uint16_t>(mask >> 1);
        ++shift;
    }
    return shift;
}

ShaderEntry::ShaderEntry(uint16_t entryIndex) : index(entryIndex) {}

ShaderEntry::ShaderEntry(const ShaderEntry& other)
    : index(other.index),
      yieldsDefault(other.yieldsDefault),
      item(other.item),
      updates(other.updates),
      dirtList(other.dirtList) {
    // The copy owns a geometry record of its own, without the material positions listed in the
    // source's.
    if (other.geometryRecord)
        geometryRecord = std::make_unique<MaterialGeometryRecord>(other.geometryRecord->copyWithoutUsers());
}

ShaderEntry& ShaderEntry::operator=(const ShaderEntry& other) {
    if (this == &other) return *this;
    index = other.index;
    yieldsDefault = other.yieldsDefault;
    item = other.item;
    updates = other.updates;
    dirtList = other.dirtList;
    if (!other.geometryRecord) {
        geometryRecord.reset();
    } else if (geometryRecord) {
        // Writing into the existing record keeps its address valid for holders of a pointer to it.
        geometryRecord->assignWithoutUsers(*other.geometryRecord);
    } else {
        geometryRecord = std::make_unique<MaterialGeometryRecord>(other.geometryRecord->copyWithoutUsers());
    }
    return *this;
}

}  // namespace Veltra
