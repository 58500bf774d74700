// The application's node-graph clipboard: copies of the last copied items in a private root graph named
// "clipboard", the connections they had to items outside the copied set, and a marker on the system
// pasteboard that says the pasteboard still belongs to this clipboard. The marker is
// "xuma.veltra.nodegraphID:" and a random token made once per process, so a marker of another process, or any
// other text, makes the clipboard not pasteable. Copy and paste run on the message thread; deletions of
// source nodes may be reported from any thread.
#pragma once

#include <mutex>
#include <string>

#include "app/Clipboard.h"
#include "nodes/ChangeManager.h"

namespace Veltra {

class NodeGraphClipboard : public Clipboard, public NodeItemObserver {
public:
    NodeGraphClipboard();
    // Stops observing the source nodes before the graph of copies goes.
    ~NodeGraphClipboard() override;
    NodeGraphClipboard(const NodeGraphClipboard&) = delete;
    NodeGraphClipboard& operator=(const NodeGraphClipboard&) = delete;

    void copyItems(const std::vector<NodeItem*>& items) override;
    bool ownsPasteboard() override;
    NodeGraph* graphToPaste() override;
    bool holdsSingleItem() override;
    NodeGraph* sourceGraph() override { return sourceGraph_; }
    PinConnectionList externalConnections() override;
    // Puts this process's marker on the installed system pasteboard.
    void writePasteboardMarker();
    // Forgets the connections from a deleted source node.
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

    // The graph of copies, pasteable or not.
    RootNodeGraph& graph() { return graph_; }
    // The marker text of this process.
    static const std::string& pasteboardMarker();

private:
    RootNodeGraph graph_;
    std::mutex connectionsLock_;
    PinConnectionList externalConnections_;
    NodeGraph* sourceGraph_ = nullptr;
    // The change manager the sources are observed in; null while none are.
    ChangeManager* observed_ = nullptr;
};

}  // namespace Veltra
