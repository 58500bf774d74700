// The geometry scope of a parameter's metadata.
#include "importers/alembic/archive/GeometryScope.h"

namespace Veltra::abc {

GeometryScope GetGeometryScope(const MetaData& metaData) {
    const std::string scope = metaData.get("geoScope");
    // An empty value counts as constant, while text that matches none of the names exactly, such
    // as "VTX", gives kUnknownScope instead of an error.
    if (scope.empty() || scope == "con") return kConstantScope;
    if (scope == "uni") return kUniformScope;
    if (scope == "var") return kVaryingScope;
    if (scope == "vtx") return kVertexScope;
    if (scope == "fvr") return kFacevaryingScope;
    return kUnknownScope;
}

}  // namespace Veltra::abc
