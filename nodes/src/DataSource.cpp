/*
 * Hashes and compares attribute sets by the addresses of the arrays they hold, so two sets with
 * equal contents in separate arrays count as different. A set is classed by which registered
 * table's attributes it contains in full, and the image table is tried before the mesh table. The
 * hash of a mesh looks at its vertex array alone, while equality compares each array attribute of
 * the current scene version. A set that fits neither table hashes to 0 and compares equal to
 * nothing.
 */
#include "nodes/DataSource.h"

#include <atomic>

#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"

namespace Veltra {
namespace {

std::atomic<const AttributeInfoTable*> gImageData{nullptr};
std::atomic<const AttributeInfoTable*> gMeshData{nullptr};

bool holds(const AttributeSet& attributes, const AttributeInfoTable* table) {
    // Until the tables are registered the pointer is null and no set matches.
    return table != nullptr && attributes.containsAllOf(*table);
}

const void* arrayIdentity(const Attribute& attribute) {
    const void* data = nullptr;
    uint64_t bytes = 0;
    attribute.arrayData(data, bytes);
    return data;
}

uint64_t pointerHash(const void* p) {
    const auto v = reinterpret_cast<uintptr_t>(p);
    return v + (v >> 3);
}

}  // namespace

void setDataSourceAttributeTables(const AttributeInfoTable* imageData, const AttributeInfoTable* meshData) {
    gImageData.store(imageData);
    gMeshData.store(meshData);
}

uint64_t dataSourceHash(const AttributeSet& attributes) {
    if (holds(attributes, gImageData.load())) return pointerHash(arrayIdentity(attributes.attribute(A_BUFFER)));
    if (holds(attributes, gMeshData.load())) return pointerHash(arrayIdentity(attributes.attribute(A_VERTICES)));
    return 0;
}

bool dataSourceEqual(const AttributeSet& a, const AttributeSet& b) {
    const AttributeInfoTable* image = gImageData.load();
    if (holds(a, image) && holds(b, image))
        return arrayIdentity(a.attribute(A_BUFFER)) == arrayIdentity(b.attribute(A_BUFFER));
    const AttributeInfoTable* mesh = gMeshData.load();
    if (!holds(a, mesh) || !holds(b, mesh)) return false;
    const AttributeInfoSet& infos = mesh->infoSetForVersion(kCurrentSceneVersion);
    for (uint32_t i = 0; i < infos.count(); ++i) {
        const AttributeInfo& info = infos.info(i);
        // Non-array attributes have no influence on the result.
        if (!info.isArray) continue;
        const auto id = static_cast<AttributeId>(info.id);
        if (arrayIdentity(a.attribute(id)) != arrayIdentity(b.attribute(id))) return false;
    }
    return true;
}

}  // namespace Veltra
