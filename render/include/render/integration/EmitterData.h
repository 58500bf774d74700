// The emitter sampling tables a render snapshot carries: the emitter distribution, its items and the
// per-material factors, shared with their stamps, and two counts (the byte form holds the counts only).
#pragma once

#include <cstdint>

#include "foundation/Serializable.h"
#include "foundation/VectorTypes.h"
#include "render/integration/SharedTableRef.h"
#include "render/settings/ByteCursor.h"

class EmitterData : public Serializable {
public:
    static constexpr uint32_t kByteSize = 8;

    uint64_t changeLevel = 0;
    uint32_t topCount = 0;
    uint32_t blockCount = 0;
    SharedTableRef<float> emitCdf;                     // "emit_cdf_tex"
    SharedTableRef<unsigned int> emitItems;            // "emit_items_tex"
    SharedTableRef<Veltra::Vec2<float>> emitMatInfo;   // "emit_matinfo_tex"

    EmitterData() = default;
    EmitterData(const EmitterData&) = default;
    EmitterData& operator=(const EmitterData&) = default;
    virtual ~EmitterData() = default;

    uint32_t serializedSize() const override { return kByteSize; }
    void serialize(uint8_t*& cursor) const override {
        Veltra::ByteCursor::writeU32(cursor, topCount);
        Veltra::ByteCursor::writeU32(cursor, blockCount);
    }
    void deserialize(const uint8_t*& cursor) override {
        topCount = Veltra::ByteCursor::readU32(cursor);
        blockCount = Veltra::ByteCursor::readU32(cursor);
    }
};
