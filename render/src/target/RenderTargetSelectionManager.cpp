// The selection-driven choice of what the render target renders, with the project's four switches.
#include "render/target/RenderTargetSelectionManager.h"

#include <vector>

#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/Project.h"
#include "render/target/RenderTarget.h"
#include "NodeAttributeLookups.h"

namespace Veltra {

namespace {

using nodelookups::outputTypeOf;

// Has to accept the same four types as the switch in renderItem, which ignores the rest.
bool isRenderableType(NodePinType type) {
    return type == PT_TEXTURE || type == PT_MATERIAL || type == PT_GEOMETRY || type == PT_RENDERTARGET;
}

// The project setting that switches automatic rendering of the item's kind on; false without a project.
bool projectAllows(AttributeId setting) {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    Node* settings = project != nullptr ? project->projectSettings() : nullptr;
    return settings != nullptr && settings->attributes().attribute(setting).getBool();
}

// Null without a project manager or a current project; renderItem passes that null on to the sink.
Node* previewRenderTarget() {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    return project != nullptr ? project->previewRenderTarget() : nullptr;
}

}  // namespace

// The sink captures the render target by reference, so the target must outlive this manager.
RenderTargetSelectionManager::RenderTargetSelectionManager(ChangeManager& changes, RenderTarget& target)
    : RenderTargetSelectionManager(changes, [&target](NodeItem* renderTarget, NodeItem* geometry, NodeItem* camera,
                                                      NodeItem* material) {
          target.setRenderNodes(renderTarget, geometry, camera, material);
      }) {}

RenderTargetSelectionManager::RenderTargetSelectionManager(ChangeManager& changes, RenderNodesSink sink)
    : changes_(changes), sink_(std::move(sink)) {
    // Registers a raw pointer to this object, which the destructor takes back. The change manager
    // therefore has to outlive it.
    changes_.addSelectionObserver(this);
}

RenderTargetSelectionManager::~RenderTargetSelectionManager() { changes_.removeSelectionObserver(this); }

// A node stands for itself if its output type fits. A graph is represented by its one renderable
// output linker; with none or several the choice is unclear and the result is null, so a graph
// with one material and one texture output isn't rendered.
NodeItem* RenderTargetSelectionManager::renderableItem(NodeItem* item) {
    if (item == nullptr) return nullptr;
    if (item->isNode()) return isRenderableType(outputTypeOf(item)) ? item : nullptr;
    NodeItem* found = nullptr;
    for (Node* linker : static_cast<NodeGraph*>(item)->outputLinkers()) {
        if (linker == nullptr || !isRenderableType(linker->outputType())) continue;
        if (found != nullptr) return nullptr;
        found = linker;
    }
    return found;
}

// The item's type picks both the project switch to ask and the nodes to render; force skips the
// switch. A call that returns early leaves renderedItem_ as it was.
void RenderTargetSelectionManager::renderItem(NodeItem* item, bool force) {
    if (item == nullptr) return;
    const NodePinType type = outputTypeOf(item);
    AttributeId setting;
    switch (type) {
        case PT_RENDERTARGET: setting = A_RENDER_RENDERTARGET_NODES; break;
        case PT_GEOMETRY: setting = A_RENDER_MESH_NODES; break;
        case PT_MATERIAL: setting = A_RENDER_MATERIAL_NODES; break;
        case PT_TEXTURE: setting = A_RENDER_TEXTURE_NODES; break;
        default: return;
    }
    if (!force && !projectAllows(setting)) return;
    if (type == PT_RENDERTARGET) {
        // A render target is passed alone; the other kinds borrow the project's preview render
        // target.
        sink_(item, nullptr, nullptr, nullptr);
    } else if (type == PT_GEOMETRY) {
        sink_(previewRenderTarget(), item, nullptr, nullptr);
    } else {
        // Materials and textures can't be shown by themselves, so they go onto the material ball
        // seen by the preview camera.
        sink_(previewRenderTarget(), AppServices::materialBallMesh(), AppServices::previewCamera(), item);
    }
    renderedItem_ = item;
}

void RenderTargetSelectionManager::selectionChanged(bool activate) {
    // Only an activating change with exactly one selected item starts rendering; a multiple
    // selection keeps what is shown.
    if (!activate || changes_.selectedItemCount() != 1) return;
    std::vector<NodeItem*> items;
    changes_.selectedItems(items);
    if (items.size() != 1) return;
    if (NodeItem* renderable = renderableItem(items.front())) renderItem(renderable, false);
}

void RenderTargetSelectionManager::onItemReplaced(NodeItem* oldItem, NodeItem* newItem) {
    // The old item goes through renderableItem first because renderedItem_ may be a linker inside
    // a replaced graph rather than the graph itself.
    if (renderedItem_ == nullptr || renderableItem(oldItem) != renderedItem_) return;
    // Forced, since the replaced item was already being rendered and the project's switch
    // shouldn't stop its successor.
    if (NodeItem* renderable = renderableItem(newItem)) renderItem(renderable, true);
}

}  // namespace Veltra
