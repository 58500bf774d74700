// The concatenation of attribute tables into the rows of a merged description.
#include "descriptions/DescriptionKit.h"

namespace Veltra::descriptions {

std::vector<AttributeInfo> concatenated(std::initializer_list<const AttributeInfoTable*> tables) {
    std::vector<AttributeInfo> rows;
    for (const AttributeInfoTable* table : tables)
        for (uint32_t i = 0; i < table->count(); ++i) rows.push_back((*table)[i]);
    return rows;
}

}  // namespace Veltra::descriptions
