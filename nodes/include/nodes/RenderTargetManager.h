// What the node model asks of the render target manager; the render core provides the real one.
#pragma once

namespace Veltra {

class NodeItem;

class RenderTargetManager {
public:
    virtual ~RenderTargetManager() = default;

    // The new item took the old item's place in the selection: when the old one is what the global render
    // target renders now, the new one is rendered instead.
    virtual void onItemReplaced(NodeItem* oldItem, NodeItem* newItem) = 0;
    // Makes the item what the global render target renders; force renders it even when it is already shown.
    // Managers without a render target ignore the request.
    virtual void renderItem(NodeItem* item, bool force) {
        (void)item;
        (void)force;
    }
};

}  // namespace Veltra
