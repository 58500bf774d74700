// Geometry, value, preference and other node types. Each type's header row, its pins and its attributes.
#include <vector>

#include "descriptions/DescriptionKit.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/descriptions/PinTemplates.h"
#include "nodetypes/nodes/EnvironmentNodes.h"
#include "nodetypes/nodes/GeometryNodes.h"
#include "nodetypes/nodes/OtherNodes.h"
#include "nodetypes/nodes/SettingsNodes.h"
#include "nodetypes/nodes/ValueNodes.h"

namespace Veltra::descriptions {

// Builds one static NodeInfo per node type, so the first call does all the work and later calls
// change nothing. Each describeNodeType call joins a header row, which ends in the create
// function, with a pin table and an attribute table. The id is repeated in the header and in the
// generated lookups, and the repeats must agree. Five types read their attributes from vectors
// merged out of shared sets; those vectors are static and declared first, so they exist before the
// descriptions built from them and outlive them. A create function may serve several ids, as
// FloatNode::create does for three.
void registerGeometryValueNodeTypes() {
    // The mesh node: its own four (generated) attributes, then the mesh import, OBJ import and mesh data sets.
    static const std::vector<AttributeInfo> meshAttributes =
        concatenated(generatedAttributes(NT_GEO_MESH),
                     {&meshImportAttributeInfos(), &objImportAttributeInfos(), &meshDataAttributeInfos()});

    // The volume node: its own three (generated) attributes, then the volume import and volume data sets.
    static const std::vector<AttributeInfo> volumeAttributes =
        concatenated(generatedAttributes(NT_GEO_VOLUME), {&volumeImportAttributeInfos(), &volumeDataAttributeInfos()});

    // The import preference nodes have no attributes of their own.
    static const std::vector<AttributeInfo> alembicPreferenceAttributes =
        concatenated({&meshImportAttributeInfos(), &alembicImportAttributeInfos()});
    // These are the same two shared sets, in the same order, that follow the mesh node's own rows
    // in meshAttributes. Positions therefore differ between the two tables: with four own rows on
    // the mesh node, the first mesh import row is at index 0 here and at index 4 there. Look
    // attributes up by id when moving settings between the two, not by index. A row added to a
    // shared set appears in each table that merges it, so an import option needs to be described
    // only once.
    static const std::vector<AttributeInfo> objPreferenceAttributes =
        concatenated({&meshImportAttributeInfos(), &objImportAttributeInfos()});
    // A single set still goes through concatenated, which gives this table the same static vector
    // form as the other merged tables, so it can be passed to attributes() in the same way. The
    // volume node places its own rows before this set: with three of them, the first volume import
    // row is at index 0 here and at index 3 in volumeAttributes. The volume data set is left out
    // here, so the preference node carries import options but none of the volume node's data
    // attributes.
    static const std::vector<AttributeInfo> vdbPreferenceAttributes = concatenated({&volumeImportAttributeInfos()});

    // 0 pins, a merged table of attributes.
    static const NodeInfo geoMeshInfo =
        describeNodeType({NT_GEO_MESH, PT_GEOMETRY, "|Geometry|Mesh", "Mesh", 34, 0, MeshNode::create},
                         generatedPins(NT_GEO_MESH), attributes(meshAttributes));
    // 1 pin, 0 attributes.
    static const NodeInfo matMapInfo =
        describeNodeType({NT_MAT_MAP, PT_GEOMETRY, "|Geometry|Material map", "Material map", 34, NODE_EVALUATES_PINS,
                          MeshPropertyMapMapNode::create},
                         generatedPins(NT_MAT_MAP), generatedAttributes(NT_MAT_MAP));
    // 0 pins, 1 attribute.
    static const NodeInfo geoGroupInfo =
        describeNodeType({NT_GEO_GROUP, PT_GEOMETRY, "Group", "Geometry group", 36, 0, GeometryGroupNode::create},
                         generatedPins(NT_GEO_GROUP), generatedAttributes(NT_GEO_GROUP));
    // 2 pins, 0 attributes.
    static const NodeInfo geoPlacementInfo = describeNodeType(
        {NT_GEO_PLACEMENT, PT_GEOMETRY, "|Geometry|Placement", "Placement", 34, 0, GeometryPlacementNode::create},
        generatedPins(NT_GEO_PLACEMENT), generatedAttributes(NT_GEO_PLACEMENT));
    // 1 pin, 6 attributes.
    static const NodeInfo geoScatterInfo = describeNodeType(
        {NT_GEO_SCATTER, PT_GEOMETRY, "|Geometry|Scatter", "Scatter", 36, 0, GeometryScatterNode::create},
        generatedPins(NT_GEO_SCATTER), generatedAttributes(NT_GEO_SCATTER));
    // 0 pins, 1 attribute.
    static const NodeInfo floatInfo = describeNodeType(
        {NT_FLOAT, PT_FLOAT, "|Values|Float value", "Float value", 28, NODE_TAKES_PIN_DEFAULT, FloatNode::create},
        generatedPins(NT_FLOAT), generatedAttributes(NT_FLOAT));
    // 0 pins, 1 attribute.
    static const NodeInfo float2Info = describeNodeType(
        {_NT_FLOAT2, PT_FLOAT, "Float2 value", "Float value", 28, NODE_TAKES_PIN_DEFAULT, FloatNode::create},
        generatedPins(_NT_FLOAT2), generatedAttributes(_NT_FLOAT2));
    // 0 pins, 1 attribute.
    static const NodeInfo float3Info = describeNodeType(
        {_NT_FLOAT3, PT_FLOAT, "Float3 value", "Float value", 28, NODE_TAKES_PIN_DEFAULT, FloatNode::create},
        generatedPins(_NT_FLOAT3), generatedAttributes(_NT_FLOAT3));
    // 0 pins, 1 attribute.
    static const NodeInfo intInfo = describeNodeType(
        {NT_INT, PT_INT, "|Values|Int value", "Int value", 29, NODE_TAKES_PIN_DEFAULT, IntNode::create},
        generatedPins(NT_INT), generatedAttributes(NT_INT));
    // 0 pins, 1 attribute.
    static const NodeInfo int2Info =
        describeNodeType({_NT_INT2, PT_INT, "Int2 value", "Int value", 28, NODE_TAKES_PIN_DEFAULT, IntNode::create},
                         generatedPins(_NT_INT2), generatedAttributes(_NT_INT2));
    // 0 pins, 1 attribute.
    static const NodeInfo boolInfo = describeNodeType(
        {NT_BOOL, PT_BOOL, "|Values|Bool value", "Bool value", 27, NODE_TAKES_PIN_DEFAULT, BoolNode::create},
        generatedPins(NT_BOOL), generatedAttributes(NT_BOOL));
    // 0 pins, 3 attributes.
    static const NodeInfo imageResolutionInfo =
        describeNodeType({NT_IMAGE_RESOLUTION, PT_INT, "|Values|Image resolution", "Image resolution", 30, 0,
                          ImageResolutionNode::create},
                         generatedPins(NT_IMAGE_RESOLUTION), generatedAttributes(NT_IMAGE_RESOLUTION));
    // 6 pins, 1 attribute.
    static const NodeInfo sunDirectionInfo =
        describeNodeType({NT_SUN_DIRECTION, PT_FLOAT, "|Values|Sun direction", "Sun direction", 28, NODE_EVALUATES_PINS,
                          SunDirectionNode::create},
                         generatedPins(NT_SUN_DIRECTION), generatedAttributes(NT_SUN_DIRECTION));
    // 0 pins, 70 attributes.
    static const NodeInfo localAppPrefsInfo = describeNodeType(
        {NT_LOCAL_APP_PREFS, PT_UNKNOWN, "", "Local preferences", 26, NODE_INTERNAL, LocalAppPreferencesNode::create},
        generatedPins(NT_LOCAL_APP_PREFS), generatedAttributes(NT_LOCAL_APP_PREFS));
    // 0 pins, 1 attribute.
    static const NodeInfo enumInfo = describeNodeType(
        {NT_ENUM, PT_ENUM, "|Values|Enum value", "Enum value", 29, NODE_TAKES_PIN_DEFAULT, EnumNode::create},
        generatedPins(NT_ENUM), generatedAttributes(NT_ENUM));
    // 1 pin, 0 attributes.
    static const NodeInfo objectlayerMapInfo =
        describeNodeType({NT_OBJECTLAYER_MAP, PT_GEOMETRY, "|Geometry|Object layer map", "Object layer map", 34,
                          NODE_EVALUATES_PINS, MeshPropertyMapMapNode::create},
                         generatedPins(NT_OBJECTLAYER_MAP), generatedAttributes(NT_OBJECTLAYER_MAP));
    // 7 pins, 0 attributes.
    static const NodeInfo objectlayerInfo = describeNodeType(
        {NT_OBJECTLAYER, PT_OBJECTLAYER, "|Object layer|Object layer", "Object layer", 19, 0, ObjectlayerNode::create},
        generatedPins(NT_OBJECTLAYER), generatedAttributes(NT_OBJECTLAYER));
    // 0 pins, 4 attributes.
    static const NodeInfo annotationInfo =
        describeNodeType({NT_ANNOTATION, PT_UNKNOWN, "|Other|Note", "Note", 3, 0, AnnotationNode::create},
                         generatedPins(NT_ANNOTATION), generatedAttributes(NT_ANNOTATION));
    // 0 pins, 16 attributes.
    static const NodeInfo projectSettingsInfo = describeNodeType(
        {NT_PROJECT_SETTINGS, PT_UNKNOWN, "Project settings", "Project settings", 26, 0, ProjectSettingsNode::create},
        generatedPins(NT_PROJECT_SETTINGS), generatedAttributes(NT_PROJECT_SETTINGS));
    // 2 pins, 2 attributes.
    static const NodeInfo splitPaneInfo = describeNodeType(
        {NT_SPLIT_PANE, PT_WORK_PANE, "Split pane", "Split pane", 26, NODE_EVALUATES_PINS, SplitPaneNode::create},
        generatedPins(NT_SPLIT_PANE), generatedAttributes(NT_SPLIT_PANE));
    // 0 pins, 3 attributes.
    static const NodeInfo workPaneInfo =
        describeNodeType({NT_WORK_PANE, PT_WORK_PANE, "Work pane", "Work pane", 26, 0, WorkPaneNode::create},
                         generatedPins(NT_WORK_PANE), generatedAttributes(NT_WORK_PANE));
    // 0 pins, a merged table of attributes.
    static const NodeInfo importAlembicPrefsInfo =
        describeNodeType({NT_IMPORT_ALEMBIC_PREFS, PT_UNKNOWN, "", "Alembic import preferences", 26, NODE_INTERNAL,
                          ImportAlembicPreferencesNode::create},
                         generatedPins(NT_IMPORT_ALEMBIC_PREFS), attributes(alembicPreferenceAttributes));
    // 0 pins, a merged table of attributes.
    static const NodeInfo importObjPrefsInfo =
        describeNodeType({NT_IMPORT_OBJ_PREFS, PT_UNKNOWN, "", "OBJ import preferences", 26, NODE_INTERNAL,
                          ImportObjPreferencesNode::create},
                         generatedPins(NT_IMPORT_OBJ_PREFS), attributes(objPreferenceAttributes));
    // 0 pins, 1 attribute.
    static const NodeInfo stringInfo = describeNodeType(
        {NT_STRING, PT_STRING, "|Values|String value", "String value", 31, NODE_TAKES_PIN_DEFAULT, StringNode::create},
        generatedPins(NT_STRING), generatedAttributes(NT_STRING));
    // 0 pins, 1 attribute.
    static const NodeInfo fileInfo = describeNodeType(
        {NT_FILE, PT_STRING, "|Values|File name", "File name", 31, NODE_TAKES_PIN_DEFAULT, FileNode::create},
        generatedPins(NT_FILE), generatedAttributes(NT_FILE));
    // 1 pin, a merged table of attributes.
    static const NodeInfo geoVolumeInfo =
        describeNodeType({NT_GEO_VOLUME, PT_GEOMETRY, "|Geometry|Volume", "Volume", 35, 0, VolumeNode::create},
                         generatedPins(NT_GEO_VOLUME), attributes(volumeAttributes));
    // 0 pins, 3 attributes.
    static const NodeInfo nubVersionInfo =
        describeNodeType({NT_NUB_VERSION, PT_UNKNOWN, "NUB Version", "NUB Version", 26, 0, NUBVersionNode::create},
                         generatedPins(NT_NUB_VERSION), generatedAttributes(NT_NUB_VERSION));
    // 0 pins, a merged table of attributes.
    static const NodeInfo importVdbPrefsInfo =
        describeNodeType({NT_IMPORT_VDB_PREFS, PT_UNKNOWN, "", "VDB import preferences", 26, NODE_INTERNAL,
                          ImportVdbPreferencesNode::create},
                         generatedPins(NT_IMPORT_VDB_PREFS), attributes(vdbPreferenceAttributes));
    // 0 pins, 1 attribute.
    static const NodeInfo directoryInfo =
        describeNodeType({NT_DIRECTORY, PT_STRING, "|Values|Directory name", "Directory name", 31,
                          NODE_TAKES_PIN_DEFAULT, DirectoryNode::create},
                         generatedPins(NT_DIRECTORY), generatedAttributes(NT_DIRECTORY));
}

}  // namespace Veltra::descriptions
