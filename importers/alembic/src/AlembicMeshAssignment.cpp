// Moving a loaded geometry object into its mesh node: the animator on the attributes that change over time
// and the values read on the others, then the node's material pins (and its object layer map's pins) wired
// to the graph's input linkers, named by the archive's assignment properties or by the mesh's own names.
#include <string>
#include <vector>

#include "importers/alembic/AlembicConversions.h"
#include "importers/alembic/AlembicMeshAnimator.h"
#include "importers/alembic/AlembicSceneImporter.h"
#include "importers/alembic/archive/ITypedArrayProperty.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"

namespace Veltra {

namespace {

constexpr const char* kMaterialAssignProperty = "veltrarender_material_assign";
constexpr const char* kObjectAssignProperty = "veltrarender_object_assign";

std::vector<std::string> stringsOf(const RefPtr<ConstRefArray<char const*>>& array) {
    std::vector<std::string> strings;
    if (array)
        for (char const* text : *array) strings.emplace_back(text != nullptr ? text : "");
    return strings;
}

// The names of a one-dimensional string array user property at sample 0, else the node's names of id.
std::vector<std::string> assignedNames(const abc::ICompoundProperty& userProperties, const char* property,
                                       const Node& node, AttributeId id) {
    if (userProperties.valid()) {
        const abc::IStringArrayProperty assigned(userProperties, property, abc::ErrorPolicy::Quiet);
        if (assigned.valid() && assigned.getDimensions(abc::ISampleSelector(0)).size() == 1)
            return stringsOf(stringArrayFromSample(assigned.get(abc::ISampleSelector(0))));
    }
    return stringsOf(node.attributes().attribute(id).getStringArray());
}

}  // namespace

void AlembicSceneImporter::assignMeshAttributes(Node* meshNode, const RefPtr<AlembicMeshAnimator>& animator,
                                                const abc::ICompoundProperty& userProperties) {
    Node& node = orNull(meshNode);
    const RefPtr<AlembicGeometryReader>& reader = animator->reader();
    const bool allAnimated = animator->visibilityAnimated();
    const AttributeInfoSet& infos = meshDataAttributeInfos().infoSetForVersion(kCurrentSceneVersion);
    for (uint32_t i = 0; i < infos.count(); ++i) {
        const AttributeInfo& info = infos.info(i);
        const auto id = static_cast<AttributeId>(info.id);
        if (allAnimated || (info.isArray && reader->isVarying(id)))
            node.setAnimator(id, animator, 0);
        else
            reader->copyAttributeToItem(&node, id);
    }
    node.evaluate(false, false);
    assignMaterialsAndObjects(userProperties, meshNode);
}

void AlembicSceneImporter::assignMaterialsAndObjects(const abc::ICompoundProperty& userProperties, Node* meshNode) {
    if (meshNode == nullptr) return;
    connectNamedInputs(assignedNames(userProperties, kMaterialAssignProperty, *meshNode, A_MATERIAL_NAMES),
                       !graphBool(A_ABCIMP_MERGE_MATERIALS), meshNode, NT_IN_MATERIAL);
    if (!graphBool(A_ABCIMP_LOAD_OBJECTS) || meshNode->destinations().empty()) return;
    Node* layers = &(*meshNode->destinations().begin())->node();
    // The map makes one pin per object name of the mesh it is fed by.
    layers->evaluate(false, false);
    connectNamedInputs(assignedNames(userProperties, kObjectAssignProperty, *meshNode, A_OBJECT_NAMES),
                       !graphBool(A_ABCIMP_MERGE_OBJECTS), layers, NT_IN_OBJECTLAYER);
}

void AlembicSceneImporter::connectNamedInputs(const std::vector<std::string>& names, bool prefix, Node* node,
                                              NodeType linkerType) {
    const std::vector<DynamicNodePin*>& pins = node->dynamicPins();
    for (size_t i = 0; i < pins.size(); ++i) {
        std::string name = i < names.size() ? names[i] : std::string();
        if (name.empty()) name = linkerType == NT_IN_MATERIAL ? "Material" : "Object";
        if (prefix) name = node->name() + "-" + name;
        NodeItem*& linker = namedInputs[{linkerType, name}];
        if (linker == nullptr) {
            linker = findOrCreateItem(name, linkerType, oldInputLinkers);
            if (linker == nullptr) continue;
            inputLinkersToPlace.push_back(linker);
        }
        pins[i]->connectTo(linker, 0);
    }
}

}  // namespace Veltra
