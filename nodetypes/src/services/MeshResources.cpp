// The material list operations of mesh resources.
#include "nodetypes/services/MeshResources.h"

#include "foundation/Log.h"

namespace Veltra {

// Reaches the material list of a mesh through a dynamic cast to MaterialListSource; a mesh without
// that interface, or with a null list, makes the free functions do nothing. A count that is too
// low is only logged, so the caller carries on.
void MaterialList::checkMaterialCount(uint64_t required) const {
    if (materialCount() < required) logError("Too few materials in material list.");
}

MaterialList* materialList(const FileMesh& mesh) {
    const auto* source = dynamic_cast<const MaterialListSource*>(&mesh);
    return source != nullptr ? source->materialList() : nullptr;
}

void buildMaterials(const FileMesh& mesh, uint32_t index, NodePin& pin, bool flag) {
    if (MaterialList* list = materialList(mesh)) list->buildMaterials(index, pin, flag);
}

void checkMaterialCount(const FileMesh& mesh, uint64_t required) {
    if (const MaterialList* list = materialList(mesh)) list->checkMaterialCount(required);
}

}  // namespace Veltra
