// The rows that list a graph's items: new items get their rows in name order.
#include "outliner/NodeGraphTreeItem.h"

#include "grapheditor/GraphEditorAccess.h"
#include "outliner/NodeItemTreeItem.h"
#include "outliner/SceneOutlinerComponent.h"
#include "services/AppServices.h"
#include "nodes/NodeGraph.h"

namespace Veltra {

namespace {
// Must not be 0, which the menu returns when it is dismissed without a choice.
constexpr int kOpenInGraphEditor = 10;
}

// Asks only for added items. A row without a graph is allowed: it observes nothing and reports no
// sub-rows.
NodeGraphTreeItem::NodeGraphTreeItem(SceneOutlinerComponent& owner, NodeGraph* listed, const std::string& rowText,
                                     const juce::Image* rowIcon)
    : TreeViewSceneItem(owner, rowIcon), graph(listed) {
    text = rowText;
    if (ChangeManager* changes = AppServices::changeManager(); changes != nullptr && graph != nullptr)
        changes->observeItem(graph, this, ITEM_ADDED, nullptr);
}

// Without this the change manager could still call a row that the tree has deleted.
NodeGraphTreeItem::~NodeGraphTreeItem() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

bool NodeGraphTreeItem::mightContainSubItems() { return graph != nullptr && !graph->items().empty(); }

void NodeGraphTreeItem::itemOpennessChanged(bool isNowOpen) { outliner.graphOpennessChanged(*this, isNowOpen); }

void NodeGraphTreeItem::itemClicked(const juce::MouseEvent& event) {
    if (!event.mods.isPopupMenu()) return;
    juce::PopupMenu menu;
    menu.addItem(kOpenInGraphEditor, "Open in Graph Editor");
    // The menu runs its own event loop, in which the tree, and this row with it, may be deleted.
    // The code after it therefore uses no member: the graph is copied to a local, and this pointer
    // turns null when the outliner goes.
    juce::Component::SafePointer<SceneOutlinerComponent> alive(&outliner);
    NodeGraph* shown = graph;
    const int chosen = menu.showMenu(juce::PopupMenu::Options().withMousePosition());
    if (chosen == kOpenInGraphEditor && alive != nullptr) openGraphInGraphEditor(shown);
}

void NodeGraphTreeItem::onNodeItemChange(const ChangeEvent& event, void*) {
    // Items added to another owner are not this row's to list.
    if (event.type != ITEM_ADDED || graph == nullptr || event.owner != graph->asOwner()) return;
    NodeItemTreeItem* row = outliner.createItemTreeItem(nullptr, event.item);
    // The first sibling that does not sort before the new item.
    int low = 0, high = getNumSubItems();
    // A binary search, which relies on the rows being in name order already. With Camera, Mesh and
    // Sun listed, a new Light tests Mesh (high = 1), then Camera (low = 1), and goes in at 1.
    // Among equal names the new row comes first.
    while (low < high) {
        const int middle = (low + high) / 2;
        auto* sibling = dynamic_cast<NodeItemTreeItem*>(getSubItem(middle));
        // A row without an item counts as not sorting before the new one, so the search goes on to
        // its left.
        if (sibling != nullptr && sibling->getItem() != nullptr && compareItemNames(sibling->getItem(), event.item))
            low = middle + 1;
        else
            high = middle;
    }
    // The tree item takes ownership of the row here.
    addSubItem(row, low);
    treeHasChanged();
}

}  // namespace Veltra
