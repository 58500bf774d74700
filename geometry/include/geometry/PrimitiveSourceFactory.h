// The slot through which the scene files provide the primitive source of a mesh entry: the mesh compiler
// makes one source per compilation through the installed factory and destroys it afterwards.
#pragma once

#include <memory>

#include "geometry/PrimitiveSource.h"
#include "render/scenetree/SceneMeshSource.h"

namespace geometry {

using PrimitiveSourceFactory = std::unique_ptr<PrimitiveSource> (*)(scenetree::SceneMeshSource& source);

// Installs the factory (null removes it); returns the one installed before.
PrimitiveSourceFactory setPrimitiveSourceFactory(PrimitiveSourceFactory factory);
// A new source over the entry; null without a factory.
std::unique_ptr<PrimitiveSource> createPrimitiveSource(scenetree::SceneMeshSource& source);

}  // namespace geometry
