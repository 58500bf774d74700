// The project settings graph's repair and protection, and the legacy shutter values of old scenes.
#include "nodetypes/graphs/ProjectSettingsGraph.h"

#include <map>

#include "foundation/Log.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodetypes/descriptions/GraphTypes.h"

namespace Veltra {

namespace {

// Keeps a project's settings graph complete: each evaluation binds the settings node, the preview
// render target and the script storage graph, and creates those that are missing. Deleting or
// replacing these items, or the node findNubVersionNode() finds, is refused by the overrides
// below, which all ask isProtected(). The legacy shutter record is shared by the whole program and
// not tied to a graph; constructing a settings graph clears it.
LegacyShutter lastLegacyShutter;

constexpr float kPreviewEnvironmentPower = 0.65f;
constexpr int kPreviewMaxSamples = 500;

}  // namespace

LegacyShutter legacyShutter() { return lastLegacyShutter; }
void resetLegacyShutter() { lastLegacyShutter = LegacyShutter{}; }
// Stores both values with a true first member; they last until the next set, a reset or the
// construction of another project settings graph.
void setLegacyShutter(float time, int alignment) { lastLegacyShutter = LegacyShutter{true, time, alignment}; }

ProjectSettingsGraph::ProjectSettingsGraph(Project* project) : RootNodeGraph(projectSettingsGraphInfo(), project) {
    // Values left by a previously loaded project must not leak into this one, so legacy values
    // have to be stored after this constructor has run.
    resetLegacyShutter();
    onEvaluate();
}

ProjectSettingsGraph::~ProjectSettingsGraph() = default;

bool ProjectSettingsGraph::onEvaluate() {
    std::map<NodeType, Node*> nodeSlots{{NT_PROJECT_SETTINGS, nullptr}, {NT_RENDERTARGET, nullptr}};
    std::map<NodeGraphType, NodeGraph*> graphSlots{{GT_SCRIPT_STORAGE, nullptr}};
    bindUniqueItems(nodeSlots, graphSlots);
    if (nodeSlots[NT_PROJECT_SETTINGS] == nullptr) createNode(NT_PROJECT_SETTINGS, 0, "", false, true, {0, 0});
    Node* target = nodeSlots[NT_RENDERTARGET];
    // Remembered before target is overwritten, because the preview defaults below apply to a new
    // target alone; an existing one keeps the power and sample count it has.
    const bool newTarget = target == nullptr;
    if (newTarget) target = createNode(NT_RENDERTARGET, 0, "", false, true, {0, 0});
    // orNull() gives a reference to work with even if the creation failed, so the calls on it need
    // no check.
    Node& preview = orNull(target);
    preview.setName("Preview Render Target");
    // Fills the empty pins first, since the defaults below are written to the nodes connected to
    // the environment and kernel pins.
    preview.configureEmptyPins(0);
    if (newTarget && target != nullptr) {
        NodePin* environment = target->pin(P_ENVIRONMENT);
        if (environment != nullptr && environment->inputNode() != nullptr)
            if (NodePin* power = environment->inputNode()->pin(P_POWER))
                power->setFloat(kPreviewEnvironmentPower, 0, false);
        NodePin* kernel = target->pin(P_KERNEL);
        if (kernel != nullptr && kernel->inputNode() != nullptr)
            if (NodePin* samples = kernel->inputNode()->pin(P_MAX_SAMPLES))
                samples->setInt(kPreviewMaxSamples, 0, false);
    }
    preview.evaluate(false, false);
    if (graphSlots[GT_SCRIPT_STORAGE] == nullptr) createGraph(GT_SCRIPT_STORAGE, 0, "", false, {0, 0});
    return true;
}

// Compares by identity with freshly looked up items. A lookup that finds nothing returns null and
// would match a null item, so callers check for null first.
bool ProjectSettingsGraph::isProtected(const NodeItem* item) const {
    return item == projectSettingsNode() || item == previewRenderTarget() || item == scriptStorageGraph() ||
           item == findNubVersionNode(*this);
}

void ProjectSettingsGraph::deleteItem(NodeItem* item, bool notifyUpdate) {
    // A refused deletion is silent; the replace methods below report a refusal by returning null.
    if (item == nullptr || isProtected(item)) return;
    NodeGraph::deleteItem(item, notifyUpdate);
}

Node* ProjectSettingsGraph::replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo,
                                          bool configurePins) {
    if (item == nullptr || isProtected(item)) return nullptr;
    return NodeGraph::replaceByNode(item, type, notify, recordUndo, configurePins);
}

NodeGraph* ProjectSettingsGraph::replaceByGraph(NodeItem* item, NodeGraphType type, bool notify, bool recordUndo) {
    if (item == nullptr || isProtected(item)) return nullptr;
    return NodeGraph::replaceByGraph(item, type, notify, recordUndo);
}

Node* ProjectSettingsGraph::projectSettingsNode() const {
    Node* node = findFirstNode(NT_PROJECT_SETTINGS);
    if (node == nullptr) logErrorFmt("Could not find project settings node!!!");
    return node;
}

Node* ProjectSettingsGraph::previewRenderTarget() const {
    Node* node = findFirstNode(NT_RENDERTARGET);
    if (node == nullptr) logErrorFmt("Could not find preview render target node!!!");
    return node;
}

NodeGraph* ProjectSettingsGraph::scriptStorageGraph() const {
    NodeGraph* graph = findFirstGraph(GT_SCRIPT_STORAGE);
    if (graph == nullptr) logErrorFmt("Could not find script storage graph!!!");
    return graph;
}

// Returns null without logging when there is no such node, unlike the three lookups above.
Node* findNubVersionNode(const NodeGraph& graph) { return graph.findFirstNode(NT_NUB_VERSION); }

}  // namespace Veltra
