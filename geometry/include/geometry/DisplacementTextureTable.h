// The displacement height pyramids of the render data compiler: per displacement texture (and the settings
// that change its resampled values) a pyramid of 16-bit heights whose coarser levels hold the (min, max) of
// the finer cells around them, and the two GPU tables built from them, "tri_displacement_tex" (all pyramids
// joined) and "tri_displacement_index" (one pyramid offset per material slot).
//
// Pyramid layout (L levels of min/max pairs, L >= 1): level k = 0 .. L-1 holds 4^k (min, max) pairs row-major
// from offset 2 (4^k - 1) / 3; the finest level L holds 4^L single values from offset 2 (4^L - 1) / 3. A height
// h in [0, 1] is stored as 3 + trunc(h 65530); heights above 1 as 65533.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "foundation/RefArrays.h"
#include "render/MaterialGeometryRecord.h"
#include "render/integration/IntegrationData.h"
#include "shaders/VersionedTable.h"

namespace geometry {

// The level counts a pyramid may have (the level-of-detail pin reaches 13).
inline constexpr uint32_t kMinDisplacementLevels = 1;
inline constexpr uint32_t kMaxDisplacementLevels = 13;

// Orders pyramids: the buffer by a serial the table gives each buffer when it first sees it (so the joined
// table has the same layout on every run), then the level count and the two flags.
struct DisplacementPyramidKey {
    uint64_t bufferSerial;
    uint32_t levels;
    uint8_t invert;
    uint8_t fourthChannel;

    friend auto operator<=>(const DisplacementPyramidKey&, const DisplacementPyramidKey&) = default;
};

struct DisplacementPyramidEntry {
    uint8_t used = 0;
    std::vector<uint16_t> pyramid;
    // Position of the pyramid in "tri_displacement_tex", in 16-bit units.
    uint32_t offset = 0;
    // The texture the pyramid was built from, held while the entry lives.
    RefPtr<ConstRefArray<unsigned char>> image;
};

// The level count of a record, clamped to kMinDisplacementLevels .. kMaxDisplacementLevels.
uint32_t displacementLevels(const Veltra::DisplacementMaterialData& record);

// Whether the record's image can be read: a buffer that holds width x height pixels of its type.
bool displacementImageReadable(const Veltra::DisplacementMaterialData& record);

// Number of values of a pyramid with the level count, and where level k starts.
uint64_t displacementPyramidSize(uint32_t levels);
inline uint64_t displacementLevelOffset(uint32_t level) { return 2 * (((uint64_t(1) << (2 * level)) - 1) / 3); }

// Fills the entry's pyramid from the record's image (which must be readable), with all cores.
void buildDisplacementPyramid(DisplacementPyramidEntry& entry, const Veltra::DisplacementMaterialData& record);

class DisplacementTextureTable {
public:
    DisplacementTextureTable();
    ~DisplacementTextureTable();
    DisplacementTextureTable(const DisplacementTextureTable&) = delete;
    DisplacementTextureTable& operator=(const DisplacementTextureTable&) = delete;

    // Brings the pyramids in step with the material slots' records and rebuilds the tables stamped with
    // changeLevel. A cancel flag found set after a pyramid was built ends the update with both tables and the
    // change level as they were. A record whose image cannot be read counts as not displaced (logged once).
    void update(const Veltra::DisplacementMaterialData* records, size_t count, uint64_t changeLevel,
                const bool* cancelFlag);
    void update(const std::vector<Veltra::DisplacementMaterialData>& records, uint64_t changeLevel,
                const bool* cancelFlag) {
        update(records.data(), records.size(), changeLevel, cancelFlag);
    }
    // Shares both tables with their stamps (no copy).
    void copyTo(DisplacementMapSnapshot& snapshot) const;

    // The entry of the record's key, or null (not displaced, unreadable, or not in the last update).
    const DisplacementPyramidEntry* find(const Veltra::DisplacementMaterialData& record) const;

    const bool* cancelFlag = nullptr;
    std::map<DisplacementPyramidKey, DisplacementPyramidEntry>* pyramids;
    uint64_t changeLevel = 0;
    Veltra::VersionedTable<unsigned short> displacementData;   // "tri_displacement_tex"
    Veltra::VersionedTable<unsigned int> displacementIndex;    // "tri_displacement_index"

private:
    struct BufferSerial {
        RefPtr<ConstRefArray<unsigned char>> buffer;
        uint64_t serial;
        uint32_t entries;
    };
    bool keyOf(const Veltra::DisplacementMaterialData& record, DisplacementPyramidKey& key) const;
    DisplacementPyramidEntry& entryFor(const Veltra::DisplacementMaterialData& record, DisplacementPyramidKey& key);
    void reportUnreadable(const Veltra::DisplacementMaterialData& record);

    std::unordered_map<const void*, BufferSerial> mBufferSerials;
    uint64_t mNextBufferSerial = 1;
    // Unreadable images already reported, held so that their addresses stay theirs.
    std::unordered_map<const void*, RefPtr<ConstRefArray<unsigned char>>> mReported;
};

// The first value of the record's pyramid, or null when the table has none for it.
const uint16_t* findDisplacementPyramid(const DisplacementTextureTable& table,
                                        const Veltra::DisplacementMaterialData& record);

}  // namespace geometry
