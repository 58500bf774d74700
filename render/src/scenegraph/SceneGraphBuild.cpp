// Building the scene tree: groups, placements (with motion samples of animated transforms), scatters, mesh
// and volume leaves behind material and object layer maps, and the material and object layer assignments
// made on the way.
#include <optional>

#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodetypes/nodes/MeshAttributes.h"
#include "render/motion/AnimatedTransforms.h"
#include "render/motion/MotionInterval.h"
#include "render/motion/PlacementSampling.h"
#include "render/motion/ScatterSampling.h"
#include "render/scenegraph/SceneGraph.h"
#include "render/scenetree/SharedSceneSources.h"
#include "ChangeTests.h"
#include "NodeAttributeLookups.h"

namespace Veltra {

namespace {

// Changes to which nodes exist and how they are wired. A node observed with this mask alone does
// not report edits to its values.
constexpr uint32_t kStructureMask = ITEM_ADDED | ITEM_DELETE | CONNECTION_CHANGED | PINS_CHANGED;
using changetests::kLinkerMask;
// For nodes whose values are written into the tree itself: the node behind a placement's transform
// pin, and a scatter with its matrix array.
constexpr uint32_t kValueNodeMask = kStructureMask | ITEM_VALUE_CHANGED;
constexpr uint32_t kGeometryMask = ITEM_ADDED | ITEM_DELETE | CONNECTION_CHANGED | ITEM_VALUE_CHANGED;

using nodelookups::find;
using nodelookups::hasAnimator;
using nodelookups::holdsData;

// Searches the static pins only, so an id that belongs to a dynamic pin gives null.
NodePin* pinOf(const Node& node, PinId id) {
    for (uint32_t i = 0; i < node.staticPinCount(); ++i) {
        NodePin& pin = node.staticPins()[i];
        if (pin.id() == id) return &pin;
    }
    return nullptr;
}

// Null means either that the node has no such static pin or that nothing is connected to it;
// callers treat both alike.
Node* sourceOf(const Node& node, PinId id) {
    const NodePin* pin = pinOf(node, id);
    return pin != nullptr ? pin->source() : nullptr;
}

// Covers dynamic pins as well as static ones. The order matters, because assignMaterialsAndLayers
// numbers its slots by it. The vector is cleared first so that one buffer can serve a whole chain
// of nodes.
void pinsInOrder(const Node& node, std::vector<NodePin*>& pins) {
    pins.clear();
    for (uint32_t i = 0; i < node.pinCount(); ++i) pins.push_back(node.pinIx(i));
}

float animationFramesPerSecond() { return projectFramesPerSecond(); }

}  // namespace

// Results are kept per node in built_, so geometry reached by several paths becomes one shared
// tree node rather than copies. Null results are stored too, which spares a second attempt at a
// node that yields nothing. A null return means there is nothing to place, and each caller has to
// cope with it.
RefPtr<scenetree::SceneGraphNode> SceneGraph::buildNode(Node* node) {
    if (node == nullptr) return nullptr;
    if (auto found = built_.find(node); found != built_.end()) return found->second;
    // Observed before the type is looked at, so a node that yields nothing now still reports the
    // connection that would make it yield something.
    observe(node, kStructureMask);
    // A linker adds no level to the tree: the result of its first pin is passed through and cached
    // under the source node, not under the linker.
    if (node->isLinker()) return node->pinCount() > 0 ? buildNode(node->pinIx(0)->source()) : nullptr;

    RefPtr<scenetree::SceneGraphNode> result;
    switch (node->type()) {
        case NT_GEO_GROUP: {
            RefPtr<scenetree::GroupSceneGraphNode> group(new scenetree::GroupSceneGraphNode());
            // addChild drops null children, so unconnected inputs leave no gaps. If no child
            // remains, the group itself becomes null and its parent drops it in turn.
            for (const DynamicNodePin* pin : node->dynamicPins()) group->addChild(buildNode(pin->source()));
            if (!group->children.empty()) result = group;
            break;
        }
        case NT_GEO_PLACEMENT: result = buildPlacement(*node); break;
        case NT_GEO_SCATTER: result = buildScatter(*node); break;
        case NT_GEO_MESH:
        case NT_MAT_MAP:
        case NT_OBJECTLAYER_MAP:
        case NT_GEO_VOLUME: result = buildGeometryLeaf(*node); break;
        default: break;
    }
    built_[node] = result;
    return result;
}

// Wraps the geometry in a transform node holding one matrix, or one matrix per motion sample when
// the transform is animated and the shutter interval is sampled.
RefPtr<scenetree::SceneGraphNode> SceneGraph::buildPlacement(Node& placement) {
    Node* geometry = sourceOf(placement, P_GEOMETRY);
    if (geometry == nullptr) return nullptr;
    NodePin* transformPin = pinOf(placement, P_TRANSFORM);
    Node* transform = nullptr;
    if (transformPin != nullptr && transformPin->source() != nullptr) {
        if (ChangeManager* changes = AppServices::changeManager()) {
            NodeItem* last = nullptr;
            // Finds the node at the far end of a chain of linkers and observes the linkers on the
            // way, so rewiring any of them is noticed. The end node is observed for value changes
            // as well, since its matrix is copied into the tree.
            changes->observeThroughLinkers(transformPin->source(), last, this, kValueNodeMask, nullptr, this,
                                           kLinkerMask, nullptr);
            transform = last != nullptr && last->isNode() ? &last->asNode() : nullptr;
        } else {
            transform = transformPin->inputNode();
        }
    }
    RefPtr<scenetree::SceneGraphNode> child = buildNode(geometry);
    // Without a transform the child is returned bare instead of under an identity matrix; without
    // a child the result is null.
    if (transform == nullptr || child == nullptr) return child;

    // Holds the copy that is evaluated at the sample times, so it has to live until the sampling
    // loop has finished.
    RootNodeGraph scratch(standardGraphInfo(), "", kCurrentSceneVersion);
    Node* copy = copyAnimatedTransform(scratch, transform);
    if (copy != nullptr) {
        // Registered before the interval is tested: an animated placement depends on time even
        // when it ends up with a single matrix.
        observeTime(&placement);
        const MotionInterval interval =
            shutterInterval(animationSettings_, animationFramesPerSecond(), transform->attributes().time());
        if (interval.sampled()) {
            // Starts without matrices; the loop appends one per sample, in the order the sampler
            // returns them.
            RefPtr<scenetree::TransformSceneGraphNode> moving(new scenetree::TransformSceneGraphNode(true, child));
            for (const Matrix<float>& matrix :
                 samplePlacementTransform(scratch, *transform, *copy, *transformPin, interval))
                moving->addMatrix(matrix);
            return moving;
        }
    }
    // Reached when there is no animated copy or the interval is not sampled: the pin's current
    // matrix is used.
    return RefPtr<scenetree::SceneGraphNode>(
        new scenetree::TransformSceneGraphNode(transformPin->getMatrix(), true, child));
}

// Builds a group with one transform node per matrix, all pointing at the same child, so a thousand
// instances still hold the geometry once.
RefPtr<scenetree::SceneGraphNode> SceneGraph::buildScatter(Node& scatter) {
    Node* geometry = sourceOf(scatter, P_GEOMETRY);
    if (geometry == nullptr) return nullptr;
    // buildNode observed structure only. Value changes are added before the matrix array is
    // tested, so a scatter that is empty now is rebuilt when matrices arrive.
    observe(&scatter, kValueNodeMask);
    const Attribute* transformsAttribute = find(scatter, A_TRANSFORMS);
    RefPtr<ConstRefArray<Matrix<float>>> transforms =
        transformsAttribute != nullptr ? transformsAttribute->getMatrixArray() : nullptr;
    // Besides skipping an empty scatter, this guarantees that samples[0] exists further down.
    if (transforms == nullptr || transforms->size() == 0) return nullptr;
    const Attribute* unit = find(scatter, A_GEOIMP_SCALE_UNIT);
    const float scale = geometryImportScaleFactor(unit != nullptr ? unit->getInt() : 0);
    const Attribute* inheritAttribute = find(scatter, A_INHERIT);
    // A scatter without this attribute inherits. The flag becomes the compose flag of every
    // instance.
    const bool inherit = inheritAttribute == nullptr || inheritAttribute->getBool();
    RefPtr<scenetree::SceneGraphNode> child = buildNode(geometry);
    if (child == nullptr) return nullptr;

    const size_t count = transforms->size();
    // The outer index is the instance, the inner one the time sample.
    std::vector<std::vector<Matrix<float>>> samples(count);
    if (isAnimatedAttribute(*transformsAttribute)) {
        observeTime(&scatter);
        const MotionInterval interval =
            shutterInterval(animationSettings_, animationFramesPerSecond(), scatter.attributes().time());
        sampleScatterTransforms(scatter, samples, scale, interval);
    }
    // The first instance speaks for all: its list is empty when the attribute is not animated or
    // the sampler delivered nothing. Three unanimated matrices then give three lists of one matrix
    // each, with the import scale applied to the translation as scaleTranslation does.
    if (samples[0].empty())
        for (size_t i = 0; i < count; ++i) samples[i] = {scaleTranslation((*transforms)[i], scale)};

    RefPtr<scenetree::GroupSceneGraphNode> group(new scenetree::GroupSceneGraphNode());
    for (size_t i = 0; i < count; ++i) {
        RefPtr<scenetree::TransformSceneGraphNode> instance(new scenetree::TransformSceneGraphNode(inherit, child));
        for (const Matrix<float>& matrix : samples[i]) instance->addMatrix(matrix);
        group->children.push_back(instance);
    }
    return group;
}

// Follows the first pin through material maps, object layer maps and geometry linkers down to the
// mesh or volume. Every node passed is observed, so a change anywhere along the chain is reported.
// An open end or a node of another type gives null.
Node* SceneGraph::resolveGeometrySource(Node* node) {
    while (node != nullptr) {
        switch (node->type()) {
            case NT_GEO_MESH:
            // Value changes count here, because the leaf is made from this node's attributes.
            case NT_GEO_VOLUME: observe(node, kGeometryMask); return node;
            case NT_MAT_MAP:
            case NT_OBJECTLAYER_MAP:
            case NT_IN_GEOMETRY:
            case NT_OUT_GEOMETRY:
                observe(node, kStructureMask);
                node = node->pinCount() > 0 ? node->pinIx(0)->source() : nullptr;
                break;
            default: return nullptr;
        }
    }
    return nullptr;
}

// The head is where the chain was entered and the geometry is where it ends; they are the same
// node when no map lies between. Assignments belong to the head, data to the geometry.
RefPtr<scenetree::SceneGraphNode> SceneGraph::buildGeometryLeaf(Node& head) {
    Node* geometry = resolveGeometrySource(&head);
    if (geometry == nullptr) return nullptr;
    const bool volume = geometry->type() == NT_GEO_VOLUME;
    if (volume) {
        if (!holdsData(*geometry, A_VOLUME_LEAVES)) return nullptr;
        const Attribute* resolution = find(*geometry, A_VOLUME_RESOLUTION);
        // A missing resolution becomes zero and is rejected by the next test, just like a volume
        // with one empty axis.
        const Vec3<int> size = resolution != nullptr ? resolution->getInt3() : Vec3<int>{0, 0, 0};
        if (size.x <= 0 || size.y <= 0 || size.z <= 0) return nullptr;
    } else if (!holdsData(*geometry, A_VERTICES_PER_POLY) && !holdsData(*geometry, A_VERTICES_PER_HAIR) &&
               !holdsData(*geometry, A_SPHERE_CENTERS)) {
        // Leaving before the assignment keeps geometry without polygons, hair or spheres from
        // taking up material and layer indices.
        return nullptr;
    }
    const Assignment assignment = assignMaterialsAndLayers(*geometry, head, true);
    const uint32_t layer = static_cast<uint32_t>(assignment.firstObjectLayer);

    if (volume) {
        // A volume counts as moving only if all three velocity offsets exist and differ from -1.
        // Offsets 0, 1 and -1 therefore leave it static.
        bool moving = true;
        for (AttributeId id : {A_VOLUME_VELOCITY_OFFSET_X, A_VOLUME_VELOCITY_OFFSET_Y, A_VOLUME_VELOCITY_OFFSET_Z}) {
            const Attribute* offset = find(*geometry, id);
            moving = moving && offset != nullptr && offset->getInt() != -1;
        }
        if (moving) observeTime(&head);
        RefPtr<scenetree::SceneGraphNode> leaf(new scenetree::VolumeSceneGraphNode(
            RefPtr<scenetree::SceneVolumeSource>(new scenetree::SharedVolumeSceneSource(geometry->attributes())),
            assignment.firstMaterial, layer));
        const Attribute* transform = find(*geometry, A_TRANSFORM);
        const Matrix<float> matrix = transform != nullptr ? transform->getMatrix() : Matrix<float>::identity();
        // The volume's own matrix sits in an extra transform node between the leaf and any
        // placement above it; without the attribute it is the identity.
        return RefPtr<scenetree::SceneGraphNode>(new scenetree::TransformSceneGraphNode(matrix, true, leaf));
    }

    const Attribute* constant = find(*geometry, A_CONSTANT_TOPOLOGY);
    // Time matters to a mesh with polygon or hair speeds, or with animated vertices whose topology
    // stays constant. These are cases in which positionsAtTime can move the vertices.
    if (holdsData(*geometry, A_POLY_VERTEX_SPEED) || holdsData(*geometry, A_HAIR_VERTEX_SPEED) ||
        (constant != nullptr && constant->getBool() &&
         (hasAnimator(*geometry, A_VERTICES) || hasAnimator(*geometry, A_HAIR_VERTICES))))
        observeTime(&head);
    const float t = geometry->attributes().time();
    const MotionInterval interval = shutterInterval(animationSettings_, animationFramesPerSecond(), t);
    const uint32_t first = assignment.firstMaterial;
    // Both pointers start at the mesh's first material slot and are null if the index lies beyond
    // the recorded data. They point into vectors that assignMaterials appends to, so they are
    // valid only until it next grows them.
    const DisplacementMaterialData* records = first < displacements_.size() ? &displacements_[first] : nullptr;
    const uint8_t* flags = first < roundedEdges_.size() ? &roundedEdges_[first] : nullptr;
    return RefPtr<scenetree::SceneGraphNode>(new scenetree::MeshSceneGraphNode(
        RefPtr<scenetree::SceneMeshSource>(
            new scenetree::SharedMeshSceneSource(geometry->attributes(), records, flags, interval.open, interval.close)),
        first, layer));
}

// Walks from the head down to the geometry and gathers one pin per slot, where the connected pin
// nearest the head wins. If a map connects slot 0 but leaves slot 1 open, and the mesh connects
// both, slot 0 comes from the map and slot 1 from the mesh. With building false, new indices are
// requested but the records kept for a build are not appended.
SceneGraph::Assignment SceneGraph::assignMaterialsAndLayers(Node& geometry, Node& head, bool building) {
    if (building) {
        // Keyed by head, not by geometry: one mesh behind two different maps needs two
        // assignments.
        if (auto found = assignments_.find(&head); found != assignments_.end()) return found->second;
    }
    const bool mesh = geometry.type() == NT_GEO_MESH;
    const size_t materialSlots = mesh ? static_cast<size_t>(meshMaterialCount(geometry.attributes())) : 1;
    const size_t layerSlots = mesh ? static_cast<size_t>(meshObjectCount(geometry.attributes())) : 1;
    std::vector<NodePin*> materialPins(materialSlots, nullptr);
    std::vector<NodePin*> layerPins(layerSlots, nullptr);
    std::vector<NodePin*> pins;
    for (Node* current = &head; current != nullptr;) {
        // The counters restart at every node, so the nth material pin of a map and the nth of the
        // mesh address the same slot.
        size_t materialSlot = 0;
        size_t layerSlot = 0;
        pinsInOrder(*current, pins);
        for (NodePin* pin : pins) {
            std::vector<NodePin*>* slots = nullptr;
            size_t* next = nullptr;
            if (pin->type() == PT_MATERIAL || pin->type() == PT_MEDIUM) {
                slots = &materialPins;
                next = &materialSlot;
            } else if (pin->type() == PT_OBJECTLAYER) {
                slots = &layerPins;
                next = &layerSlot;
            } else {
                continue;
            }
            const size_t slot = (*next)++;
            // A map may have more pins than the geometry has slots; the surplus is ignored.
            if (slot >= slots->size()) continue;
            NodePin*& stored = (*slots)[slot];
            // An unconnected pin is only a placeholder that a node further down may replace. If no
            // node connects the slot, the pin nearest the geometry remains.
            if (stored == nullptr || stored->source() == nullptr) stored = pin;
        }
        // Tested after the pins were read, so the geometry's own pins take part as the last
        // choice.
        if (current == &geometry) break;
        current = sourceOf(*current, P_GEOMETRY);
    }
    // One entry per layer slot: a mesh with three objects is entered three times.
    if (building)
        for (size_t i = 0; i < layerSlots; ++i) layerGeometry_.push_back(&geometry);

    Assignment assignment;
    assignment.firstObjectLayer = assignObjectLayers(layerPins, building);
    if (mesh) {
        // In the material ball mesh the third slot shows the preview material; -1 matches no slot.
        const int previewSlot = &geometry == AppServices::materialBallMesh() ? 2 : -1;
        assignment.firstMaterial = assignMaterials(materialPins, previewSlot, building);
    } else {
        NodePin* pin = materialPins[0];
        assignment.firstMaterial = pin != nullptr ? shaderSystem_->addMedium(pin->source(), pin)
                                                  : shaderSystem_->addMedium(nullptr, nullptr);
    }
    if (building) {
        assignedGeometry_.push_back({&head, &geometry});
        assignments_[&head] = assignment;
    }
    return assignment;
}

// Adds one material per slot in slot order and returns the index of the first, or 0 for an empty
// list.
uint32_t SceneGraph::assignMaterials(const std::vector<NodePin*>& pins, int previewSlot, bool building) {
    uint32_t first = 0;
    for (size_t i = 0; i < pins.size(); ++i) {
        NodePin* pin = pins[i];
        uint32_t index;
        if (static_cast<int>(i) == previewSlot) {
            index = shaderSystem_->addPreviewMaterial(previewMaterial_);
        } else if (pin != nullptr && pin->source() != nullptr) {
            if (pin->node().type() == NT_MAT_MAP) observe(pin->source(), ITEM_DELETE, true);
            index = shaderSystem_->addMaterial(pin->source(), pin);
        } else {
            // An open slot still adds an entry, so the slots after it keep their place.
            index = shaderSystem_->addMaterial(nullptr, nullptr);
        }
        if (i == 0) first = index;
        const MaterialGeometryRecord record = shaderSystem_->materialInfo(index);
        if (building) {
            // The three vectors grow together, so one position describes the same material in each
            // of them.
            displacements_.push_back(record.displacement);
            EmitterMaterialData emitter = record.emitter;
            // Changes the copy stored here; the displacement test has to come before the push.
            if (record.displacement.enabled) emitter.samplingRate = 0.0f;
            emitters_.push_back(emitter);
            roundedEdges_.push_back(record.edgeRounding != 0.0f ? 1 : 0);
        } else {
            onMaterialChanged(index, record);
        }
    }
    return first;
}

int32_t SceneGraph::assignObjectLayers(const std::vector<NodePin*>& pins, bool building) {
    int32_t first = 0;
    for (size_t i = 0; i < pins.size(); ++i) {
        NodePin* pin = pins[i];
        if (pin != nullptr && pin->node().type() == NT_OBJECTLAYER_MAP && pin->source() != nullptr)
            observe(pin->source(), ITEM_DELETE, true);
        // Called for null pins too, so each slot receives a layer.
        const uint32_t layer = objectLayerCompiler_->addUser(pin);
        if (i == 0) first = static_cast<int32_t>(layer);
        if (bakingGroupId_ == 0) continue;
        const bool bit = isBakedLayer(layer, objectLayerCompiler_->bakingGroupOf(layer));
        if (building) {
            Visibility& bits = writableVisibility();
            // Layers can arrive in any order, so the bits grow on demand: layer 5 with three bits
            // present resizes to six, and bits 3 and 4 stay false until set.
            if (bits.size() <= layer) bits.resize(layer + 1, false);
            bits[layer] = bit;
            bakingVisibilityChangeLevel_ = changeLevel_;
        } else {
            setVisibilityBit(layer, bit);
        }
    }
    return first;
}

}  // namespace Veltra
