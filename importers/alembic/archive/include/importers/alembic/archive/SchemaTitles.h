// The schema titles the importer knows, and the one rule by which an object is of a schema: the "schema"
// value of its header's metadata equals the title.
#pragma once

#include <string_view>

#include "importers/alembic/archive/ObjectHeader.h"

namespace Veltra::abc {

inline constexpr std::string_view kXformSchemaTitle = "AbcGeom_Xform_v3";
inline constexpr std::string_view kPolyMeshSchemaTitle = "AbcGeom_PolyMesh_v1";
inline constexpr std::string_view kSubDSchemaTitle = "AbcGeom_SubD_v1";
inline constexpr std::string_view kCurvesSchemaTitle = "AbcGeom_Curve_v2";
inline constexpr std::string_view kPointsSchemaTitle = "AbcGeom_Points_v1";
inline constexpr std::string_view kFaceSetSchemaTitle = "AbcGeom_FaceSet_v1";
inline constexpr std::string_view kCameraSchemaTitle = "AbcGeom_Camera_v1";
inline constexpr std::string_view kNuPatchSchemaTitle = "AbcGeom_NuPatch_v2";
inline constexpr std::string_view kLightSchemaTitle = "AbcGeom_Light_v1";

inline bool matchesSchemaTitle(const MetaData& metaData, std::string_view title) {
    return metaData.get("schema") == title;
}
inline bool matchesSchemaTitle(const ObjectHeader& header, std::string_view title) {
    return matchesSchemaTitle(header.metaData, title);
}

// Objects the importer recognises and skips: only matched, never read.
struct INuPatch {
    static bool matches(const ObjectHeader& header) { return matchesSchemaTitle(header, kNuPatchSchemaTitle); }
};
struct ILight {
    static bool matches(const ObjectHeader& header) { return matchesSchemaTitle(header, kLightSchemaTitle); }
};

}  // namespace Veltra::abc
