// The test for texture-coordinate parameters.
#include "importers/alembic/archive/ITypedGeomParam.h"

namespace Veltra::abc {

// Accepts a header that IV2fGeomParam matches as texture coordinates, unless notUV is "1" or its
// scope is other than varying, vertex or facevarying.
bool isUV(const PropertyHeader& header) {
    if (!IV2fGeomParam::matches(header) || header.metaData.get("notUV") == "1") return false;
    const GeometryScope scope = GetGeometryScope(header.metaData);
    return scope == kVaryingScope || scope == kVertexScope || scope == kFacevaryingScope;
}

}  // namespace Veltra::abc
