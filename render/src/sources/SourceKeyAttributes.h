// The attribute info sets of the private attribute sets that the shared mesh and volume caches keep as their
// entry keys, and lookups that read a key attribute without reporting a miss.
#pragma once

#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"

namespace Veltra::sources {

// The scene version the key attribute sets are made for.
inline constexpr uint32_t kSourceKeyVersion = 3040000;

// Mesh data merged with the mesh import infos and A_WINDING_ORDER; built on first use.
const AttributeInfoSet& meshKeyAttributeInfos();
// Volume data merged with the volume import infos; built on first use.
const AttributeInfoSet& volumeKeyAttributeInfos();

// The attribute with the id, or null when the set has none.
inline const Attribute* findAttribute(const AttributeSet& attributes, AttributeId id) {
    const std::optional<uint32_t> position = attributes.infoSet().positionOf(id);
    return position ? &attributes.attributeIx(*position) : nullptr;
}

// The shared array object of an array attribute; null when it is empty or the set lacks it.
inline const RefCounter* arrayObjectOf(const AttributeSet& attributes, AttributeId id) {
    const Attribute* attribute = findAttribute(attributes, id);
    return attribute != nullptr ? attribute->arrayObject() : nullptr;
}

}  // namespace Veltra::sources
