// The material map and object layer map: one input per material slot or object layer of the mesh or volume
// their geometry comes from, found by walking upstream through other maps and geometry linkers.
#include <set>
#include <vector>

#include "nodes/NodePin.h"
#include "nodetypes/descriptions/PinTemplates.h"
#include "nodetypes/nodes/GeometryNodes.h"
#include "NodeAccess.h"

namespace Veltra {

namespace {

// Maps and geometry linkers pass the geometry of their first pin through.
bool passesGeometryThrough(const Node& node) {
    const NodeType type = node.type();
    return type == NT_MAT_MAP || type == NT_OBJECTLAYER_MAP || type == NT_IN_GEOMETRY || type == NT_OUT_GEOMETRY;
}

void appendNamedPins(std::vector<DynamicPinDescription>& pins, const NodePinInfo& info,
                     const RefPtr<ConstRefArray<char const*>>& names) {
    if (!names || names->empty()) {
        pins.push_back({&info, std::string(), false});
        return;
    }
    for (const char* name : *names) pins.push_back({&info, name != nullptr ? name : "", false});
}

}  // namespace

MeshPropertyMapMapNode::~MeshPropertyMapMapNode() = default;

NodeItem* MeshPropertyMapMapNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                         bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<MeshPropertyMapMapNode>(info, owner, name, configurePins, position);
}

bool MeshPropertyMapMapNode::onEvaluate() {
    const NodePin* geometry = nodeaccess::findPin(*this, P_GEOMETRY);
    if (geometry == nullptr || !geometry->changed()) return false;

    const bool materialMap = type() == NT_MAT_MAP;
    std::set<const Node*> visited{this};
    const Node* source = geometry->source();
    while (source != nullptr && passesGeometryThrough(*source)) {
        // A cycle of maps and linkers has no source.
        if (!visited.insert(source).second) return true;
        const NodePin* first = source->pinCount() > 0 ? source->pinIx(0) : nullptr;
        source = first != nullptr ? first->source() : nullptr;
    }
    // Nothing upstream: the inputs stay as they are.
    if (source == nullptr) return true;

    std::vector<DynamicPinDescription> pins;
    if (source->type() == NT_GEO_VOLUME) {
        pins.push_back({materialMap ? &volumeMediumPinTemplate() : &objectLayerMapEntryPinTemplate(), std::string(),
                        false});
    } else if (source->type() == NT_GEO_MESH) {
        const AttributeId names = materialMap ? A_MATERIAL_NAMES : A_OBJECT_NAMES;
        appendNamedPins(pins, materialMap ? materialMapEntryPinTemplate() : objectLayerMapEntryPinTemplate(),
                        source->attributes().attribute(names).getStringArray());
    }
    setDynamicPins(pins, false);
    return true;
}

NodePin* MeshPropertyMapMapNode::addDynamicPinForLoading(NodePinType type, const std::string& name) {
    if (this->type() == NT_MAT_MAP) {
        if (type == PT_MEDIUM) return addDynamicPin(volumeMediumPinTemplate(), name, false, false);
        if (type == PT_MATERIAL) return addDynamicPin(materialMapEntryPinTemplate(), name, false, false);
        return nullptr;
    }
    if (type == PT_OBJECTLAYER) return addDynamicPin(objectLayerMapEntryPinTemplate(), name, false, false);
    return nullptr;
}

}  // namespace Veltra
