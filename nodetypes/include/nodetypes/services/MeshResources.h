// What the mesh node asks of a mesh resource beyond the FileMesh kind: the materials read with the geometry
// file. A format whose files carry materials (OBJ with its MTL library) derives its resource from FileMesh and
// from MaterialListSource; the format library implements MaterialList.
#pragma once

#include <cstdint>

#include "foundation/FileDataKinds.h"

namespace Veltra {

class NodePin;

// The materials read with a geometry file, one per material slot.
class MaterialList {
public:
    virtual ~MaterialList() = default;
    // Builds the material of the slot into the pin (material nodes and image textures).
    virtual void buildMaterials(uint32_t index, NodePin& pin, bool flag) = 0;
    virtual uint32_t materialCount() const = 0;
    // Logs "Too few materials in material list." when the list holds fewer than required.
    virtual void checkMaterialCount(uint64_t required) const;
};

// The side of a mesh resource that knows its material list.
class MaterialListSource {
public:
    // The list read with the file; null when there is none.
    virtual MaterialList* materialList() const = 0;

protected:
    ~MaterialListSource() = default;
};

// The material list of the resource; null when its format reads none or it has none.
MaterialList* materialList(const FileMesh& mesh);
// Builds material index of the resource's list into the pin; does nothing without a list.
void buildMaterials(const FileMesh& mesh, uint32_t index, NodePin& pin, bool flag);
// The list's check (nothing without a list).
void checkMaterialCount(const FileMesh& mesh, uint64_t required);

}  // namespace Veltra
