// The mesh attribute set questions.
#include "nodetypes/nodes/MeshAttributes.h"

#include "nodes/Attribute.h"

namespace Veltra {

// Gives the length of one unit in metres, so 12 inches scale to 12 * 0.0254 = 0.3048. The table is
// indexed by the unit's distance from MILLIMETERS and has to keep the order of the enumeration.
// Values outside it leave the size unchanged.
float geometryImportScaleFactor(int32_t unit) {
    static const float factors[] = {0.001f,   0.01f,     0.1f,    1.0f,     10.0f,    100.0f,  1000.0f,
                                    0.0254f,  0.3048f,   0.9144f, 201.168f, 1609.344f, 2.4384f, 2.62128f};
    if (unit < MILLIMETERS || unit > _86FOOT_POSER) return 1.0f;
    return factors[unit - MILLIMETERS];
}

namespace {

int entriesOrOne(const AttributeSet& attributes, AttributeId id) {
    // A missing list and an empty one both count as one entry, which matches the single unnamed
    // pin a mesh gets in that case.
    const RefPtr<ConstRefArray<char const*>> names = attributes.attribute(id).getStringArray();
    const uint64_t count = names ? names->size() : 0;
    return count == 0 ? 1 : static_cast<int>(count);
}

}  // namespace

int meshMaterialCount(const AttributeSet& attributes) {
    return entriesOrOne(attributes, A_MATERIAL_NAMES);
}

int meshObjectCount(const AttributeSet& attributes) {
    return entriesOrOne(attributes, A_OBJECT_NAMES);
}

bool importsOneObjectLayer(const AttributeSet& attributes) {
    return attributes.attribute(A_GEOIMP_OBJECT_LAYER_IMPORT).getInt() == LOAD_AS_ONE_OBJECT_LAYER;
}

}  // namespace Veltra
