// The outliner's and the application's way into the open node graph editor pane (module 77).
#include "grapheditor/GraphEditorAccess.h"

#include "app/ProjectActions.h"
#include "grapheditor/NodeGraphEditor.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/ProjectWorkspace.h"
#include "workspace/DesktopServices.h"
#include "workspace/ProjectWorkspaceComponent.h"

namespace Veltra {

namespace {

NodeGraphEditor* openGraphEditor() {
    auto* workspace = dynamic_cast<ProjectWorkspaceComponent*>(&projectWorkspace());
    if (workspace == nullptr) return nullptr;
    return dynamic_cast<NodeGraphEditor*>(workspace->findModule(NodeGraphEditor::kModuleId));
}

}  // namespace

void openGraphInGraphEditor(NodeGraph* graph) {
    if (graph == nullptr) return;
    if (NodeGraphEditor* editor = openGraphEditor()) editor->openGraphTab(graph);
}

void showItemInGraphEditor(NodeItem* item, NodePin* pin) {
    if (item == nullptr && pin != nullptr) item = &pin->node();
    // The graph that shows the item: for an item inside a pin, the graph of that pin's node.
    NodeItem* shown = item;
    while (shown != nullptr && shown->owner() != nullptr && shown->owner()->isPin())
        shown = &shown->owner()->ownerItem();
    if (shown == nullptr || shown->owner() == nullptr) return;
    NodeGraph* graph = shown->owner()->asGraph();
    if (NodeGraphEditor* editor = openGraphEditor()) editor->openGraphTabAndSelect(graph, shown);
}

namespace {

[[maybe_unused]] const bool showInGraphEditorRegistered = registerDesktopServiceHooks(
    {[] { setShowInGraphEditorHandler(&showItemInGraphEditor); }, [] { setShowInGraphEditorHandler(nullptr); }});

}  // namespace

}  // namespace Veltra
