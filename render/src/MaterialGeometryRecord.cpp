// Defaults, comparisons and copies of the material geometry records, and the dirt list merge.
#include "render/MaterialGeometryRecord.h"

namespace Veltra {

namespace {
// Compares, copies and resets displacement and geometry records, and merges fixed-size index
// lists. Record equality builds on displacement equality, and the copy goes through the same
// field-by-field assignment. In an index list this value marks a free slot, and the used entries
// come before the first one.
constexpr uint16_t kUnusedSlot = 0xFFFE;
}

void DisplacementMaterialData::reset() {
    enabled = false;
    amount = 0.0f;
    offset = 0.0f;
    invert = false;
    alphaImage = false;
    levelOfDetail = 0;
    uvTransform = {1, 0, 0, 0, 1, 0};
    image.reset();
}

// Amount, offset and uvTransform are left out, so records that differ just in those still match
// here, though operator== tells them apart.
bool DisplacementMaterialData::sameDisplacementMap(const DisplacementMaterialData& other) const {
    if (enabled != other.enabled) return false;
    if (!enabled) return true;
    return levelOfDetail == other.levelOfDetail && image == other.image && invert == other.invert &&
           alphaImage == other.alphaImage;
}

bool operator==(const DisplacementMaterialData& a, const DisplacementMaterialData& b) {
    if (a.enabled != b.enabled) return false;
    // A disabled displacement still compares its image, while its other settings are ignored.
    if (!a.enabled) return a.image == b.image;
    return a.amount == b.amount && a.offset == b.offset && a.invert == b.invert && a.alphaImage == b.alphaImage &&
           a.levelOfDetail == b.levelOfDetail && a.image == b.image && a.uvTransform == b.uvTransform;
}

MaterialGeometryRecord MaterialGeometryRecord::copyWithoutUsers() const {
    MaterialGeometryRecord copy;
    copy.assignWithoutUsers(*this);
    return copy;
}

// Anything the record holds beyond these five fields keeps its present value in the target.
void MaterialGeometryRecord::assignWithoutUsers(const MaterialGeometryRecord& other) {
    emitter = other.emitter;
    displacement = other.displacement;
    specularOnly = other.specularOnly;
    smooth = other.smooth;
    edgeRounding = other.edgeRounding;
}

bool operator==(const MaterialGeometryRecord& a, const MaterialGeometryRecord& b) {
    return a.emitter == b.emitter && a.displacement == b.displacement && a.edgeRounding == b.edgeRounding &&
           a.specularOnly == b.specularOnly && a.smooth == b.smooth;
}

// Appends to the used front part of target: {3, 7, free, free} merged with {7, 9, free} gives {3,
// 7, 9, free}. Entries that no longer fit are dropped without notice.
void mergeUniqueIndices(DirtIndexList& target, const DirtIndexList* source) {
    if (source == nullptr) return;
    size_t used = 0;
    while (used < target.size() && target[used] != kUnusedSlot) ++used;
    for (uint16_t index : *source) {
        if (used == target.size()) return;
        if (index == kUnusedSlot) return;
        bool held = false;
        for (size_t i = 0; i < used; ++i) held = held || target[i] == index;
        if (!held) target[used++] = index;
    }
}

void fillEmptyIndexList(DirtIndexList& list) { list.fill(kUnusedSlot); }

}  // namespace Veltra
