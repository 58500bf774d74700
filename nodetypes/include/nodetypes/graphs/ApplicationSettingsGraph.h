// The application settings graph: the root graph whose five fixed nodes hold every preference (local
// preferences, root split pane, Alembic, OBJ and VDB import preferences), with the helpers that act on
// preference attributes.
#pragma once

#include "foundation/FileName.h"
#include "nodes/NodeGraph.h"

namespace Veltra {

class ApplicationSettingsGraph : public RootNodeGraph {
public:
    // Builds the graph with its five fixed nodes and fills the application's preference slots.
    ApplicationSettingsGraph();
    ~ApplicationSettingsGraph() override;

    // Keeps the first node of each fixed type, deletes every other item and creates the missing fixed nodes.
    bool onEvaluate() override;

    // The first local preferences node and the first split pane can be neither deleted nor replaced.
    void deleteItem(NodeItem* item, bool notifyUpdate) override;
    Node* replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo, bool configurePins) override;
    NodeGraph* replaceByGraph(NodeItem* item, NodeGraphType type, bool notify, bool recordUndo) override;

    // The first local preferences node; null (logged) when there is none.
    Node* localPreferencesNode() const;

private:
    bool isProtected(const NodeItem* item) const;
    void updatePreferenceSlots();
};

// The local preference that remembers the folder a file was last chosen from for the item.
AttributeId lastDirectoryAttribute(const NodeItem* item);

// Puts an existing regular file at the front of a string-array preference (at most 15 entries, no duplicates)
// and evaluates the node; relative names and paths that are no regular file change nothing.
void addRecentFile(Node& preferences, AttributeId id, const FileName& file);

// Stores the render device selection in A_ACTIVE_RENDER_DEVICES_LIST, A_RENDER_PRIORITY_LIST and
// A_TONEMAP_RENDER_DEVICES_LIST of the node, without evaluating it.
void saveRenderDeviceConfig(Node& preferences);

// Shows the modal import settings dialog for the item ("Import settings for " and the file's name) and
// applies the edited values on OK; true when applied.
bool showImportSettingsDialog(NodeItem* item);

}  // namespace Veltra
