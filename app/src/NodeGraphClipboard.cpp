// The node-graph clipboard: copying into the private graph, the connections to outside sources, and the
// marker on the system pasteboard.
#include "app/NodeGraphClipboard.h"

#include <cstdio>
#include <random>

#include "clipboard/SystemPasteboard.h"
#include "services/AppServices.h"

namespace Veltra {

namespace {

// Copies node items into a private graph and puts a marker text on the system pasteboard that
// identifies this process. Pasting is offered only while that marker is still there, so anything
// copied elsewhere in the meantime retires the private graph. Connections that lead to items
// outside the selection are kept separately, and the change manager reports deleted sources so
// that their connections are dropped. connectionsLock_ guards that list alone.
constexpr const char* kMarkerFlavour = "xuma.veltra.nodegraphID";

}  // namespace

// Made once and then constant, so comparing for equality is enough to recognise this process's own
// copy.
const std::string& NodeGraphClipboard::pasteboardMarker() {
    static const std::string marker = [] {
        std::random_device device;
        const uint64_t token = (uint64_t(device()) << 32) ^ uint64_t(device());
        // Sixteen hex digits for 64 bits, plus the terminating null.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(token));
        return std::string(kMarkerFlavour) + ":" + hex;
    }();
    return marker;
}

NodeGraphClipboard::NodeGraphClipboard() : graph_(standardGraphInfo(), "clipboard", kCurrentSceneVersion) {}

NodeGraphClipboard::~NodeGraphClipboard() {
    // The change manager was given this object's address and must not call it after destruction.
    if (observed_ != nullptr) observed_->stopObserving(this);
}

void NodeGraphClipboard::copyItems(const std::vector<NodeItem*>& items) {
    // The previous sources are of no interest any more.
    if (observed_ != nullptr) observed_->stopObserving(this);
    observed_ = nullptr;
    graph_.clear(false);
    {
        std::lock_guard lock(connectionsLock_);
        externalConnections_.clear();
    }
    sourceGraph_ = nullptr;
    // An empty selection leaves the clipboard empty without touching the pasteboard;
    // ownsPasteboard then answers false because the graph has no items.
    if (items.empty()) return;

    NodeItem* first = items.front();
    NodeItemOwner* owner = first != nullptr ? first->owner() : nullptr;
    // When the owner is a pin there is no source graph, and copyItems is then given no list for
    // crossing connections.
    if (owner != nullptr && !owner->isPin()) sourceGraph_ = owner->asGraph();

    PinConnectionList crossing;
    graph_.copyItems(items, sourceGraph_ != nullptr ? &crossing : nullptr, 0, nullptr, false);
    // The deletion of a source may be reported at once: the connections are in place before observing.
    {
        std::lock_guard lock(connectionsLock_);
        externalConnections_ = crossing;
    }
    if (ChangeManager* changes = AppServices::changeManager(); changes != nullptr && !crossing.empty()) {
        observed_ = changes;
        // upper_bound jumps past all connections with the same source, so sources A, A, B are
        // observed as A and B, once each. The loop walks the local list because a deletion
        // reported meanwhile may already erase from externalConnections_.
        for (auto it = crossing.begin(); it != crossing.end(); it = crossing.upper_bound(it->first))
            changes->observeItem(it->first, this, ITEM_DELETE, nullptr);
    }
    writePasteboardMarker();
}

bool NodeGraphClipboard::ownsPasteboard() {
    if (graph_.items().empty()) return false;
    const std::optional<std::string> text = systemPasteboard().readMarker();
    // Another running copy of the program draws its own token, so its marker does not match here.
    return text && *text == pasteboardMarker();
}

NodeGraph* NodeGraphClipboard::graphToPaste() { return ownsPasteboard() ? &graph_ : nullptr; }

bool NodeGraphClipboard::holdsSingleItem() { return ownsPasteboard() && graph_.items().size() == 1; }

PinConnectionList NodeGraphClipboard::externalConnections() {
    // The list is copied under the lock, so the caller can walk it while deletions are being
    // reported.
    std::lock_guard lock(connectionsLock_);
    return externalConnections_;
}

void NodeGraphClipboard::writePasteboardMarker() { systemPasteboard().putMarker(pasteboardMarker()); }

void NodeGraphClipboard::onNodeItemChange(const ChangeEvent& event, void*) {
    if (event.type != ITEM_DELETE) return;
    std::lock_guard lock(connectionsLock_);
    // Erasing by key removes every connection of the deleted source. The copied items themselves
    // stay.
    externalConnections_.erase(event.item);
}

}  // namespace Veltra
