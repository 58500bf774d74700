// What a compiled material means for the geometry: its emitter or portal part, its displacement map, two
// surface flags and its edge rounding, with the equality rules that decide what the scene graph recompiles,
// and the merge of the four-entry dirt index lists.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"

namespace Veltra {

struct EmitterMaterialData {
    int32_t kind = 0;  // 0 none, 1 emitter, 2 portal
    float power = 0.0f;
    bool surfaceBrightness = false;
    float samplingRate = 0.0f;

    // Floats compare as floats: a NaN is never equal.
    friend bool operator==(const EmitterMaterialData&, const EmitterMaterialData&) = default;
};

struct DisplacementMaterialData {
    bool enabled = false;
    float amount = 0.0f;
    float offset = 0.0f;
    bool invert = false;
    bool alphaImage = false;
    int32_t levelOfDetail = 0;
    // Two rows (x, y, translation) of the inverse texture transform around the image centre.
    std::array<float, 6> uvTransform{1, 0, 0, 0, 1, 0};
    RefPtr<ConstRefArray<unsigned char>> image;
    Vec2<int> imageSize{0, 0};
    int32_t imageType = 0;

    // Back to the defaults, releasing the image; imageSize and imageType stay.
    void reset();
    // The fields that select a height map are the same.
    bool sameDisplacementMap(const DisplacementMaterialData& other) const;

    friend bool operator==(const DisplacementMaterialData& a, const DisplacementMaterialData& b);
    friend bool operator!=(const DisplacementMaterialData& a, const DisplacementMaterialData& b) { return !(a == b); }
};

struct MaterialGeometryRecord {
    EmitterMaterialData emitter;
    DisplacementMaterialData displacement;
    uint8_t specularOnly = 1;
    uint8_t smooth = 1;
    float edgeRounding = 0.0f;
    // Material positions that use the material; not part of the comparison.
    std::vector<uint64_t> users;

    // A copy of every field but users.
    MaterialGeometryRecord copyWithoutUsers() const;
    // Overwrites every field but users.
    void assignWithoutUsers(const MaterialGeometryRecord& other);

    // Equal for the geometry: users, imageSize and imageType are not compared.
    friend bool operator==(const MaterialGeometryRecord& a, const MaterialGeometryRecord& b);
    friend bool operator!=(const MaterialGeometryRecord& a, const MaterialGeometryRecord& b) { return !(a == b); }
};

// Four entry indices; 0xFFFE marks an unused slot and used slots come first.
using DirtIndexList = std::array<uint16_t, 4>;

// Appends the source's indices (up to its first unused slot) that the target does not hold yet, in order,
// while the target has room. A null source changes nothing.
void mergeUniqueIndices(DirtIndexList& target, const DirtIndexList* source);
void fillEmptyIndexList(DirtIndexList& list);

}  // namespace Veltra
