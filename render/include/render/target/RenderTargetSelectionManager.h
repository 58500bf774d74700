// Decides what the one render target renders when the user selects something: a render target node is
// rendered as it is, a geometry with the project's preview render target, a material or texture on the
// material preview mesh with the preview camera. Four project settings switch each kind on or off. This is
// the render core's implementation of the node model's RenderTargetManager.
#pragma once

#include <functional>

#include "nodes/ChangeManager.h"
#include "nodes/RenderTargetManager.h"

namespace Veltra {

class NodeItem;
class RenderTarget;

class RenderTargetSelectionManager : public SelectionObserver, public RenderTargetManager {
public:
    // Receives (render target, geometry, camera, material), as RenderTarget::setRenderNodes.
    using RenderNodesSink = std::function<void(NodeItem*, NodeItem*, NodeItem*, NodeItem*)>;

    // Registers with the change manager as selection observer; the destructor unregisters.
    RenderTargetSelectionManager(ChangeManager& changes, RenderTarget& target);
    RenderTargetSelectionManager(ChangeManager& changes, RenderNodesSink sink);
    ~RenderTargetSelectionManager() override;
    RenderTargetSelectionManager(const RenderTargetSelectionManager&) = delete;
    RenderTargetSelectionManager& operator=(const RenderTargetSelectionManager&) = delete;

    // A node whose output is a texture, material, geometry or render target; for a graph its one such
    // output linker (none when it has several). Null otherwise.
    static NodeItem* renderableItem(NodeItem* item);

    // Hands the item to the render target by its output type; unless forced, only when the project setting
    // of that kind is on.
    void renderItem(NodeItem* item, bool force);
    NodeItem* renderedItem() const { return renderedItem_; }

    void selectionChanged(bool activate) override;
    void onItemReplaced(NodeItem* oldItem, NodeItem* newItem) override;

private:
    ChangeManager& changes_;
    RenderNodesSink sink_;
    NodeItem* renderedItem_ = nullptr;  // compared only, never dereferenced
};

}  // namespace Veltra
