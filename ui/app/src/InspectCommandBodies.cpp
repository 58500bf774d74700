// The bodies of the node inspector's inspect commands (49-58, 103, 104): they select what the render target
// renders, a node inside a graph that cannot be inspected on its own through the outermost such graph, or the
// render target node's empty input pin.
#include "workspace/CommandAccess.h"
#include "CommandBodyGroups.h"
#include "app/CommandBodyTable.h"
#include "app/VeltraApp.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/PinInfoTable.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

// removeCommandBodies() removes by this list, so it must name every id installed at the end of
// this file.
const std::initializer_list<int32_t> kInspectCommandIds = {49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 103, 104};

namespace {

// Climbs from the item through the graphs that cannot be inspected; stops below an input pin, an inspectable
// graph or the root graph.
NodeItem* inspectableItem(NodeItem* item) {
    // Example: a node in graph G, which lies in graph H, which lies in the root graph, with
    // neither G nor H inspectable. The item climbs from the node to G and then to H, and stops
    // there because the root graph has no owner. If H were inspectable, the result would be G.
    for (;;) {
        NodeItemOwner* owner = item->owner();
        if (owner == nullptr || owner->isPin()) return item;
        NodeGraph* graph = owner->asGraph();
        if (graph == nullptr || graph->isInspectable() || graph->owner() == nullptr) return item;
        item = graph;
    }
}

// The item must not be null, since the climb dereferences it at once. Clearing first makes the
// inspected item the whole selection instead of an addition to it.
void selectForInspection(NodeItem* item) {
    ChangeManager* changes = AppServices::changeManager();
    if (changes == nullptr) return;
    item = inspectableItem(item);
    changes->clearSelection();
    changes->selectItem(item, false, true);
}

// A connected node is selected directly. Only when there is none does the pin id matter: the empty
// input pin of the render target node is selected in its place, so that the user can see where a
// node is missing.
void inspectRenderTargetInput(NodeItem* item, PinId pinId) {
    if (item != nullptr) {
        selectForInspection(item);
        return;
    }
    RenderTarget* target = veltraApp.renderTarget;
    Node* renderTargetNode = target != nullptr ? target->renderTargetNode() : nullptr;
    ChangeManager* changes = AppServices::changeManager();
    // Without a pin id, a render target node or a change manager there is nothing to fall back to,
    // and the current selection stays as it was.
    if (pinId == PinId(0) || renderTargetNode == nullptr || changes == nullptr) return;
    // Happens before the pin is looked up, so an id that the node does not have is reported with
    // the selection already empty.
    changes->clearSelection();
    NodePin* pin = renderTargetNode->pin(pinId);
    if (pin == nullptr) {
        reportInvalidPinId(pinId);
        return;
    }
    changes->selectPin(pin, true);
}

using Accessor = NodeItem* (*)(RenderTarget&);

// Builds a command body from an accessor and its fallback pin. Both are captured by value because
// the body outlives this call. The render target is read on each run, so the command follows a
// target that is replaced later; without a target the accessor is not called and the selection
// stays unchanged.
CommandBodyTable::Body inspect(Accessor accessor, PinId pinId) {
    return [accessor, pinId](CommandParameters&) {
        RenderTarget* target = veltraApp.renderTarget;
        inspectRenderTargetInput(target != nullptr ? accessor(*target) : nullptr, pinId);
        return true;
    };
}

}  // namespace

void installInspectCommandBodies() {
    CommandBodyTable& table = CommandBodyTable::instance();
    // Selects the render target node itself, so there is no input pin to fall back to; without a
    // target or node the command does nothing and still returns true.
    table.install(49, [](CommandParameters&) {
        if (veltraApp.renderTarget != nullptr)
            if (Node* node = veltraApp.renderTarget->renderTargetNode()) selectForInspection(node);
        return true;
    });
    // The lambdas spell out NodeItem* as return type because a captureless lambda converts to
    // Accessor only when the return types are the same, whatever node type the getter returns.
    // Each pin must be the input that the getter's node is connected to, or the fallback would
    // select an unrelated pin.
    table.install(104, inspect([](RenderTarget& t) -> NodeItem* { return t.animationSettingsNode(); }, P_ANIMATION));
    table.install(50, inspect([](RenderTarget& t) -> NodeItem* { return t.cameraNode(); }, P_CAMERA));
    table.install(51, inspect([](RenderTarget& t) -> NodeItem* { return t.filmSettingsNode(); }, P_FILM_SETTINGS));
    table.install(52, inspect([](RenderTarget& t) -> NodeItem* { return t.environmentNode(); }, P_ENVIRONMENT));
    table.install(103, inspect([](RenderTarget& t) -> NodeItem* { return t.visibleEnvironmentNode(); },
                               P_VISIBLE_ENVIRONMENT));
    table.install(53, inspect([](RenderTarget& t) -> NodeItem* { return t.imagerNode(); }, P_IMAGER));
    table.install(54, inspect([](RenderTarget& t) -> NodeItem* { return t.postProcessingNode(); }, P_POST_PROCESSING));
    table.install(56, inspect([](RenderTarget& t) -> NodeItem* { return t.kernelNode(); }, P_KERNEL));
    table.install(55, inspect([](RenderTarget& t) -> NodeItem* { return t.geometryNode(); }, P_MESH));
    table.install(57, inspect([](RenderTarget& t) -> NodeItem* { return t.renderPassesNode(); }, P_RENDER_PASSES));
    table.install(58, inspect([](RenderTarget& t) -> NodeItem* { return t.renderLayerNode(); }, P_RENDER_LAYER));
}

}  // namespace Veltra
