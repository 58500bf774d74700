// Where the values of a geometry parameter live, read from its "geoScope" metadata: "con" (or none) constant,
// "uni" one per face or curve, "var" and "vtx" one per point, "fvr" one per face corner.
#pragma once

#include "importers/alembic/archive/MetaData.h"

namespace Veltra::abc {

enum GeometryScope {
    kConstantScope = 0,
    kUniformScope,
    kVaryingScope,
    kVertexScope,
    kFacevaryingScope,
    kUnknownScope = 127
};

GeometryScope GetGeometryScope(const MetaData& metaData);

}  // namespace Veltra::abc
