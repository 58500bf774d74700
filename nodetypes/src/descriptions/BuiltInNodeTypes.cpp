// The initialiser of the built-in node types: the family register functions in a fixed order, the extra
// creator of the geometry group menu entry and the data-source tables.
#include "nodetypes/descriptions/BuiltInNodeTypes.h"

#include "descriptions/DescriptionKit.h"
#include "nodes/DataSource.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/nodes/GeometryNodes.h"

namespace Veltra {

namespace {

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
    ItemRegistry::instance().registerItemCreator("|Geometry|Group", PT_GEOMETRY, 36, GeometryGroupNode::createFromMenu);
    setDataSourceAttributeTables(&imageDataAttributeInfos(), &meshDataAttributeInfos());
}

// Runs the registration while the library's objects are initialised.
[[maybe_unused]] const bool nodeTypesRegistered = (registerBuiltInNodeTypes(), true);

}  // namespace

void registerBuiltInNodeTypes() {
    static const bool done = (registerAll(), true);
    (void)done;
    (void)nodeTypesRegistered;
}

}  // namespace Veltra
