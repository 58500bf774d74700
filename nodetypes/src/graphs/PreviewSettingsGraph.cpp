// The preview settings graph: building the material ball from the resource records, its materials and the
// preview camera.
#include "nodetypes/graphs/PreviewSettingsGraph.h"

#include <cstring>
#include <map>
#include <vector>

#include "WindingOrder.h"
#include "foundation/Log.h"
#include "foundation/RefArrays.h"
#include "services/AppServices.h"
#include "nodes/NodePin.h"
#include "nodetypes/descriptions/GraphTypes.h"
#include "nodetypes/services/FileLoaders.h"
#include "nodetypes/services/ResourceRecords.h"

namespace Veltra {

namespace {

// Builds a small preview scene, a textured material ball and a camera, and publishes both nodes
// through AppServices. The constructor runs onEvaluate(), which binds the mesh and camera the
// graph already holds, builds whichever is missing and then fills the two service slots. Geometry
// and images come from ResourceRecords; the material ball is evaluated before its material pins
// are looked up by name. The destructor empties the slots again unless another graph's nodes are
// in them. The accessors search the graph on each call, so no node pointer is cached here.
constexpr int kEvaluate = 3;
constexpr int kMetres = 4;
using winding::kCounterClockwise;
// buildMaterialBall() finds the material pins by these same strings, so a name changed here must
// change there too. The "material" slot gets no node in this graph.
const char* const kMaterialNames[] = {"floor", "light", "material", "inner", "logo"};

// A record as little-endian elements of the given size; the remainder is ignored.
template <typename T>
RefPtr<ConstRefArray<T>> recordArray(uint32_t record) {
    // Whole elements are kept: a 14-byte record read as 4-byte ints gives 14 / 4 = 3 values and
    // drops 2 bytes. The bytes are copied without swapping, so the host must be little-endian as
    // well.
    const std::vector<uint8_t> bytes = ResourceRecords::binaryResource(record);
    std::vector<T> values(bytes.size() / sizeof(T));
    // An empty vector may hand out a null pointer, which memcpy must not receive even for zero
    // bytes.
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return RefPtr<ConstRefArray<T>>(new ConstRefArray<T>(values.data(), values.size()));
}

// Creates a node in the pin and evaluates the pin's node afterwards; null when the pin is missing.
Node* createIn(NodePin* pin, NodeType type) {
    // A missing pin yields a null node, which setFloat() and setFloat3() accept, so callers can
    // pass the result straight on.
    if (pin == nullptr) return nullptr;
    Node* node = pin->createNode(type, 0, "", false, true, {0, 0});
    pin->ownerItem().evaluate(false, true);
    return node;
}

void setFloat(Node* node, PinId id, float value) {
    if (node == nullptr) return;
    if (NodePin* pin = node->pin(id)) pin->setFloat(value, kEvaluate, false);
}

void setFloat3(Node* node, PinId id, Vec3<float> value) {
    if (node == nullptr) return;
    if (NodePin* pin = node->pin(id)) pin->setFloat3(value, kEvaluate, false);
}

// A diffuse material with an image texture in its diffuse pin, filled from the image file the record holds.
void buildImageMaterial(Node& mesh, const char* slot, uint32_t imageRecord) {
    Node* material = createIn(mesh.pin(std::string(slot)), NT_MAT_DIFFUSE);
    if (material == nullptr) return;
    Node* image = createIn(material->pin(P_DIFFUSE), NT_TEX_IMAGE);
    if (image != nullptr) {
        const std::vector<uint8_t> bytes = ResourceRecords::binaryResource(imageRecord);
        // An empty record leaves the image node in place without a picture; its power is still set
        // below.
        if (!bytes.empty()) setImageNodeFromMemory(*image, bytes.data(), bytes.size());
    }
    setFloat(image, P_POWER, 1.0f);
}

}  // namespace

PreviewSettingsGraph::PreviewSettingsGraph() : RootNodeGraph(previewSettingsGraphInfo(), nullptr) { onEvaluate(); }

PreviewSettingsGraph::~PreviewSettingsGraph() {
    // Clears only the slots that still name this graph's nodes.
    Node* mesh = AppServices::setMaterialBallMesh(nullptr);
    // The setter hands back the previous occupant. If a second graph has published its mesh since,
    // destroying this one takes that mesh out for a moment and puts it back here; the camera below
    // is treated the same way.
    if (mesh != nullptr && !owns(mesh)) AppServices::setMaterialBallMesh(mesh);
    Node* camera = AppServices::setPreviewCamera(nullptr);
    if (camera != nullptr && !owns(camera)) AppServices::setPreviewCamera(camera);
}

bool PreviewSettingsGraph::onEvaluate() {
    // The null entries name the node types wanted; an entry still null after bindUniqueItems() has
    // to be built.
    std::map<NodeType, Node*> nodeSlots{{NT_GEO_MESH, nullptr}, {NT_CAM_THINLENS, nullptr}};
    std::map<NodeGraphType, NodeGraph*> graphSlots;
    bindUniqueItems(nodeSlots, graphSlots);
    if (nodeSlots[NT_GEO_MESH] == nullptr) nodeSlots[NT_GEO_MESH] = buildMaterialBall();
    Node* camera = nodeSlots[NT_CAM_THINLENS];
    if (camera == nullptr) camera = buildCamera();
    // The name is set on every evaluation, so a renamed camera gets this name back.
    if (camera != nullptr) camera->setName("Material Preview Camera");
    // The slots are filled from a fresh search instead of the locals, so they reflect what the
    // graph really holds.
    AppServices::setMaterialBallMesh(findFirstNode(NT_GEO_MESH));
    AppServices::setPreviewCamera(findFirstNode(NT_CAM_THINLENS));
    return true;
}

Node* PreviewSettingsGraph::buildMaterialBall() {
    Node* mesh = createNode(NT_GEO_MESH, 0, "", false, true, {0, 0});
    if (mesh == nullptr) return nullptr;
    AttributeSet& attributes = mesh->attributes();
    attributes.attribute(A_GEOIMP_SCALE_UNIT).setInt(kMetres);
    attributes.attribute(A_GEOIMP_LOAD_VERTEX_NORMALS).setBool(true);
    attributes.attribute(A_WINDING_ORDER).setInt(kCounterClockwise);
    // The records must describe one and the same mesh, because the index arrays refer to positions
    // in the vertex, normal and UVW arrays.
    attributes.attribute(A_VERTICES_PER_POLY).setIntArray(recordArray<int>(RECORD_VERTICES_PER_POLY));
    attributes.attribute(A_POLY_VERTEX_INDICES).setIntArray(recordArray<int>(RECORD_POLY_VERTEX_INDICES));
    attributes.attribute(A_VERTICES).setFloat3Array(recordArray<Vec3<float>>(RECORD_VERTICES));
    attributes.attribute(A_POLY_NORMAL_INDICES).setIntArray(recordArray<int>(RECORD_POLY_NORMAL_INDICES));
    attributes.attribute(A_NORMALS).setFloat3Array(recordArray<Vec3<float>>(RECORD_NORMALS));
    attributes.attribute(A_POLY_UVW_INDICES).setIntArray(recordArray<int>(RECORD_POLY_UVW_INDICES));
    attributes.attribute(A_UVWS).setFloat3Array(recordArray<Vec3<float>>(RECORD_UVWS));
    attributes.attribute(A_POLY_MATERIAL_INDICES).setIntArray(recordArray<int>(RECORD_POLY_MATERIAL_INDICES));
    attributes.attribute(A_MATERIAL_NAMES)
        .setStringArray(RefPtr<ConstRefArray<char const*>>(
            new ConstRefArray<char const*>(kMaterialNames, std::size(kMaterialNames))));
    // The attributes were written directly, so the set is marked dirty once for the whole batch
    // before the mesh is evaluated. This must come before the pin lookups below, which rely on the
    // material names; a pin that is not found just leaves its slot without a material.
    attributes.markDirty(true);
    mesh->evaluate(false, false);

    buildImageMaterial(*mesh, "floor", RECORD_FLOOR_IMAGE);
    if (Node* light = createIn(mesh->pin(std::string("light")), NT_MAT_DIFFUSE)) {
        Node* emission = createIn(light->pin(P_EMISSION), NT_EMIS_BLACKBODY);
        setFloat(emission, P_TEMPERATURE, 6500);
        setFloat(emission, P_POWER, 12);
        // With a black diffuse colour the surface reflects no diffuse light and shows just its
        // 6500 K emission.
        setFloat3(light, P_DIFFUSE, {0, 0, 0});
    }
    setFloat3(createIn(mesh->pin(std::string("inner")), NT_MAT_DIFFUSE), P_DIFFUSE, {0.793f, 0.793f, 0.793f});
    buildImageMaterial(*mesh, "logo", RECORD_LOGO_IMAGE);
    return mesh;
}

Node* PreviewSettingsGraph::buildCamera() {
    Node* camera = createNode(NT_CAM_THINLENS, 0, "", false, true, {0, 0});
    if (camera == nullptr) return nullptr;
    setFloat(camera, P_APERTURE, 0.1f);
    // The camera sits 0.41 in front of the target and 0.14 - 0.05 = 0.09 above it, so it looks
    // down by about 12 degrees from a distance of about 0.42.
    setFloat3(camera, P_POSITION, {0, 0.14f, 0.41f});
    setFloat3(camera, P_TARGET, {0, 0.05f, 0});
    setFloat3(camera, P_UP, {0, 1, 0});
    // Set after the pins hold the starting view and before evaluate(), so that the evaluation sees
    // the flag together with that view.
    Attribute& save = camera->attributes().attribute(A_SAVE_INITIAL_STATE);
    save.setBool(true);
    camera->attributes().markDirty(true);
    camera->evaluate(false, false);
    return camera;
}

// A lookup that builds nothing: when the mesh is gone it logs an error and returns null, which the
// caller must handle.
Node* PreviewSettingsGraph::materialBallMesh() const {
    Node* mesh = findFirstNode(NT_GEO_MESH);
    if (mesh == nullptr) logErrorFmt("Could not find material ball mesh!!!");
    return mesh;
}

Node* PreviewSettingsGraph::previewCamera() const {
    Node* camera = findFirstNode(NT_CAM_THINLENS);
    if (camera == nullptr) logErrorFmt("Could not find material preview camera!!!");
    return camera;
}

}  // namespace Veltra
