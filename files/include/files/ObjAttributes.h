// Between an OBJ parse and the attribute set of a mesh resource: the import settings the reader takes from
// the set, and the hand-over of the parsed arrays into the mesh-data attributes.
#pragma once

#include "files/ObjReader.h"

namespace Veltra {
class AttributeSet;
}

// Copies the reader's settings (vertex normals, smoothing groups as boundaries) from the attributes.
void readObjImportSettings(ObjReadState& state, const Veltra::AttributeSet& attributes);

// Moves the arrays of a successful parse into the mesh-data attributes (the state's arrays are left empty);
// normals, texture coordinates and object names without their index arrays are reset to empty.
void handObjStateToAttributes(ObjReadState& state, Veltra::AttributeSet& attributes);
