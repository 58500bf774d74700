// The index of the generated pin and attribute tables, the pin templates built from them and the computed thin
// lens defaults.
#include "nodetypes/NodeTypeTables.h"

#include "nodetypes/descriptions/PinTemplates.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace Veltra {

namespace {

// The thin lens camera's default position (target at the origin) and horizontal field of view in degrees.
constexpr double kThinLensPosition[3] = {0.0, 0.5, 1.0};
constexpr float kThinLensFieldOfView = 39.59775f;

double thinLensTargetDistance() {
    return std::sqrt(kThinLensPosition[0] * kThinLensPosition[0] + kThinLensPosition[1] * kThinLensPosition[1] +
                     kThinLensPosition[2] * kThinLensPosition[2]);
}

}  // namespace

float thinLensFocalDepthDefault() { return static_cast<float>(thinLensTargetDistance()); }

float thinLensScaleOfViewDefault() {
    const double distance = thinLensTargetDistance();
    const double halfAngle = static_cast<double>(kThinLensFieldOfView) * 0.5 * M_PI / 180.0;
    return static_cast<float>(2.0 * std::tan(halfAngle) * (distance == 0.0 ? 1.0 : distance));
}

#include "descriptions/generated/CameraTables.inc"
#include "descriptions/generated/GeometryValueTables.inc"
#include "descriptions/generated/KernelTables.inc"
#include "descriptions/generated/MaterialTables.inc"
#include "descriptions/generated/MediumEnvironmentTables.inc"
#include "descriptions/generated/ProceduralTextureTables.inc"
#include "descriptions/generated/RenderSettingsTables.inc"
#include "descriptions/generated/TextureMappingTables.inc"

namespace {

const NodeTypeTables kTables[] = {
#include "descriptions/generated/TableIndex.inc"
};

}  // namespace

const NodeTypeTables* findNodeTypeTables(NodeType type) {
    for (const NodeTypeTables& tables : kTables) {
        if (tables.type == type) return &tables;
    }
    return nullptr;
}

std::span<const NodeTypeTables> allNodeTypeTables() { return kTables; }

const NodePinInfo& gradientOffsetPinTemplate() { return pinTemplate_NT_TEX_GRADIENT_control_point_offset(); }
const NodePinInfo& gradientValuePinTemplate() { return pinTemplate_NT_TEX_GRADIENT_control_point_value(); }
const NodePinInfo& volumeRampOffsetPinTemplate() { return pinTemplate_NT_VOLUME_RAMP_control_point_offset(); }
const NodePinInfo& volumeRampValuePinTemplate() { return pinTemplate_NT_VOLUME_RAMP_control_point_value(); }
const NodePinInfo& meshMaterialPinTemplate() { return pinTemplate_NT_GEO_MESH_mesh_material(); }
const NodePinInfo& meshObjectLayerPinTemplate() { return pinTemplate_NT_GEO_MESH_mesh_object_layer(); }
const NodePinInfo& geometryGroupInputPinTemplate() { return pinTemplate_NT_GEO_GROUP_geometry_group_input(); }
const NodePinInfo& materialMapEntryPinTemplate() { return pinTemplate_NT_MAT_MAP_material_map_entry(); }
const NodePinInfo& objectLayerMapEntryPinTemplate() { return pinTemplate_NT_MAT_MAP_object_layer_map_entry(); }
const NodePinInfo& volumeMediumPinTemplate() { return pinTemplate_NT_MAT_MAP_volume_medium(); }

}  // namespace Veltra
