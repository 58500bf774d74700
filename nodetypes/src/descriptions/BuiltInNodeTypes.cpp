// The initialiser of the built-in node types: the family register functions in a fixed order, the extra
// creator of the geometry group menu entry and the data-source tables.
#include "nodetypes/descriptions/BuiltInNodeTypes.h"

#include "descriptions/DescriptionKit.h"
#include "nodes/DataSource.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"

namespace Veltra {

namespace {

// The menu entry of the geometry group, whose own category "Group" keeps it out of the category tree.
NodeItem* createGeometryGroup(NodeItem* itemToReplace, NodeItemOwner* owner, bool notify, const char* name,
                              bool recordUndo, Vec2<float> position) {
    if (itemToReplace != nullptr) return itemToReplace->replaceByNode(NT_GEO_GROUP, notify, recordUndo, true);
    if (owner == nullptr) return nullptr;
    return owner->createNode(NT_GEO_GROUP, notify ? 4 : 3, name != nullptr ? name : "", recordUndo, true, position);
}

void registerAll() {
    descriptions::registerMaterialNodeTypes();
    descriptions::registerProceduralTextureNodeTypes();
    descriptions::registerTextureMappingNodeTypes();
    descriptions::registerMediumEnvironmentNodeTypes();
    descriptions::registerCameraNodeTypes();
    descriptions::registerKernelNodeTypes();
    descriptions::registerRenderSettingsNodeTypes();
    descriptions::registerGeometryValueNodeTypes();
    descriptions::registerLinkerNodeTypes();
    ItemRegistry::instance().registerItemCreator("|Geometry|Group", PT_GEOMETRY, 36, createGeometryGroup);
    setDataSourceAttributeTables(&imageDataAttributeInfos(), &meshDataAttributeInfos());
}

// Runs the registration while the library's objects are initialised.
[[maybe_unused]] const bool registeredAtLoad = (registerBuiltInNodeTypes(), true);

}  // namespace

void registerBuiltInNodeTypes() {
    static const bool done = (registerAll(), true);
    (void)done;
    (void)registeredAtLoad;
}

}  // namespace Veltra
