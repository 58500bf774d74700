// Between an OBJ parse and the attribute set of a mesh resource: the import settings the reader takes from
// the set, and the hand-over of the parsed arrays into the mesh-data attributes.
#pragma once

#include <string>
#include <vector>

#include "files/ObjReader.h"
#include "files/ObjWriter.h"
#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"

namespace Veltra {
class AttributeSet;
}

// Copies the reader's settings (vertex normals, smoothing groups as boundaries) from the attributes.
void readObjImportSettings(ObjReadState& state, const Veltra::AttributeSet& attributes);

// Moves the arrays of a successful parse into the mesh-data attributes (the state's arrays are left empty);
// normals, texture coordinates and object names without their index arrays are reset to empty.
void handObjStateToAttributes(ObjReadState& state, Veltra::AttributeSet& attributes);

// The mesh-data attributes of a resource, held for writing. Normals or texture coordinates without an index
// array get the indices 0, 1, ..., n-1 here, in this copy; the attributes themselves are not changed.
struct ObjAttributeArrays {
    RefPtr<ConstRefArray<Veltra::Vec3<float>>> vertices, normals, uvws;
    RefPtr<ConstRefArray<int>> verticesPerPoly, polyVertexIndices, polyNormalIndices, polyUvwIndices,
        smoothGroups, polyMaterialIndices, polyObjectIndices;
    std::vector<int> generatedNormalIndices, generatedUvwIndices;
    std::vector<std::string> materialNames, objectNames;

    // The writer's view of the arrays (valid while this lives).
    ObjMeshArrays view() const;
};
ObjAttributeArrays objArraysFromAttributes(const Veltra::AttributeSet& attributes);
