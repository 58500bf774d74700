// The merged info tables of the shared source keys, each built once on first use.
#include "SourceKeyAttributes.h"

#include <vector>

#include "nodetypes/descriptions/GeometryAttributeInfos.h"

namespace Veltra::sources {

namespace {

// Copies the merged rows into a vector because one more row may follow them, hence the reserve of
// count plus one.
AttributeInfoTable buildMeshKeyTable() {
    const AttributeInfoTable merged = AttributeInfoTable::merged(meshDataAttributeInfos(), meshImportAttributeInfos());
    std::vector<AttributeInfo> rows;
    rows.reserve(merged.count() + 1);
    for (uint32_t i = 0; i < merged.count(); ++i) rows.push_back(merged[i]);
    // The row is added only when neither source table has the id, so the id does not appear twice.
    if (merged.find(A_WINDING_ORDER).first == nullptr) {
        rows.emplace_back(A_WINDING_ORDER,
                          "The order of the vertices in polygons, as seen from the side where the normal is pointing.",
                          1, 2020000, kEndVersionNever);
    }
    return AttributeInfoTable(rows.data(), static_cast<uint32_t>(rows.size()));
}

}  // namespace

const AttributeInfoSet& meshKeyAttributeInfos() {
    // A function-local static is initialised once, even when several threads make the first call
    // together; later calls only pick the set for the version.
    static const AttributeInfoTable table = buildMeshKeyTable();
    return table.infoSetForVersion(kSourceKeyVersion);
}

const AttributeInfoSet& volumeKeyAttributeInfos() {
    static const AttributeInfoTable table =
        AttributeInfoTable::merged(volumeDataAttributeInfos(), volumeImportAttributeInfos());
    return table.infoSetForVersion(kSourceKeyVersion);
}

}  // namespace Veltra::sources
