// The generated tables of a type and the concatenation of attribute tables into the rows of a merged description.
#include "descriptions/DescriptionKit.h"

#include "nodetypes/NodeTypeTables.h"

namespace Veltra::descriptions {

// A type without tables keeps the default null pointer and zero count. Otherwise pinInfos fills in
// the count and returns the matching array.
PinArray generatedPins(NodeType type) {
    PinArray result;
    if (const NodeTypeTables* tables = findNodeTypeTables(type)) result.infos = tables->pinInfos(result.count);
    return result;
}

// Follows the same pattern as generatedPins, so a null array always comes with count 0.
AttributeArray generatedAttributes(NodeType type) {
    AttributeArray result;
    if (const NodeTypeTables* tables = findNodeTypeTables(type)) result.infos = tables->attributeInfos(result.count);
    return result;
}

std::vector<AttributeInfo> concatenated(AttributeArray own, std::initializer_list<const AttributeInfoTable*> tables) {
    // An empty own array is fine here: a null pointer plus 0 gives an empty range.
    std::vector<AttributeInfo> rows(own.infos, own.infos + own.count);
    for (const AttributeInfo& row : concatenated(tables)) rows.push_back(row);
    return rows;
}

// Copies row by row and keeps duplicates, so an identifier found in two tables appears twice in
// the result.
std::vector<AttributeInfo> concatenated(std::initializer_list<const AttributeInfoTable*> tables) {
    std::vector<AttributeInfo> rows;
    for (const AttributeInfoTable* table : tables)
        for (uint32_t i = 0; i < table->count(); ++i) rows.push_back((*table)[i]);
    return rows;
}

}  // namespace Veltra::descriptions
