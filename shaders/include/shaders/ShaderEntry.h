// The shader system's record per compiled item (its entry or value index, its update records, the geometry
// record of a material and its dirt list), the update record that rewrites one place of the tables when a
// value changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"
#include "render/MaterialGeometryRecord.h"
#include "render/devicedata/ShaderLayout.h"
#include "render/integration/ShaderImage.h"

namespace Veltra {

class NodeItem;
class NodePin;
class ShaderSystem;
struct ShaderEntry;
struct ShaderUpdateRecord;

// What an update record recomputes: an operation of the shader system.
using ShaderUpdateCallback = void (ShaderSystem::*)(const ShaderUpdateRecord&);

struct ShaderUpdateRecord {
    ShaderUpdateCallback callback = nullptr;
    // The entry written for; its item is where a change travels next.
    ShaderEntry* target = nullptr;
    // A node entry index or a value-table index, as the callback defines.
    uint16_t index = kNoShaderIndex;
    // Word 0 to 7 of the node at index; 8 when no word is written.
    uint32_t word = 8;
    uint16_t mask = 0xFFFF;
    uint16_t shift = 0;
    float compareValue = 0.0f;
    NodePin* pin = nullptr;
};

// The position of the lowest set bit of mask (0 for 0).
uint16_t lowestBitPosition(uint16_t mask);

struct ShaderEntry {
    explicit ShaderEntry(uint16_t index = kNoShaderIndex);
    // The copy starts not compiled, with the records and dirt list copied and the geometry record deep-copied
    // without its users.
    ShaderEntry(const ShaderEntry& other);
    // Copies index, records and dirt list, keeps compiled, and takes over the geometry record without users.
    ShaderEntry& operator=(const ShaderEntry& other);
    ~ShaderEntry() = default;

    uint16_t index;
    bool compiled = false;
    // The node type has no compile rule: every request gets the caller's default index.
    bool yieldsDefault = false;
    // The item the entry belongs to (after linkers were resolved); null for the empty item.
    NodeItem* item = nullptr;
    std::vector<ShaderUpdateRecord> updates;
    std::unique_ptr<MaterialGeometryRecord> geometryRecord;
    DirtIndexList dirtList{kNoShaderIndex, kNoShaderIndex, kNoShaderIndex, kNoShaderIndex};
};

}  // namespace Veltra
