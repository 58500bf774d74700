// Identity of an item's data, so that items holding the same shared arrays can share one saved file.
#pragma once

#include <cstdint>

namespace Veltra {

class AttributeInfoTable;
class AttributeSet;

// The node types register the attributes that make up image data and mesh data.
void setDataSourceAttributeTables(const AttributeInfoTable* imageData, const AttributeInfoTable* meshData);

// Hash of the identity of the image buffer (or else the mesh vertices); 0 for other items.
uint64_t dataSourceHash(const AttributeSet& attributes);
// Whether both hold the very same image buffer, or the very same mesh arrays. Contents are never compared.
bool dataSourceEqual(const AttributeSet& a, const AttributeSet& b);

}  // namespace Veltra
