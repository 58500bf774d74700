// The outliner's and the application's way into the open node graph editor pane (module 77).
#include "grapheditor/GraphEditorAccess.h"

#include "app/ProjectActions.h"
#include "grapheditor/NodeGraphEditor.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "services/ProjectWorkspace.h"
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

namespace {

// An input linker is shown as the graph that owns it: the linker stands for one of that graph's input pins.
NodeItem* linkerShownAsGraph(NodeItem* item) {
    if (item == nullptr || !item->isNode() || !item->asNode().isInputLinker()) return item;
    NodeItemOwner* owner = item->owner();
    return owner != nullptr && !owner->isPin() ? &owner->ownerItem() : item;
}

}  // namespace

void showItemInGraphEditor(NodeItem* item, NodePin* pin) {
    NodePin* pinToSelect = pin;
    NodeItem* shown = item != nullptr ? item : pin != nullptr ? linkerShownAsGraph(&pin->node()) : nullptr;
    // An item inside an input pin is shown as that pin of its node.
    while (shown != nullptr && shown->owner() != nullptr && shown->owner()->isPin()) {
        pinToSelect = shown->owner()->asPin();
        shown = linkerShownAsGraph(&shown->owner()->ownerItem());
    }
    if (shown == nullptr || shown->owner() == nullptr || shown->owner()->asGraph() == nullptr) return;
    NodeGraphEditor* editor = openGraphEditor();
    if (editor == nullptr) return;
    editor->openGraphTabAndSelect(shown->owner()->asGraph(), shown);
    ChangeManager* changes = AppServices::changeManager();
    if (changes == nullptr) return;
    changes->clearSelection();
    if (pinToSelect != nullptr)
        changes->selectPin(pinToSelect, true);
    else
        changes->selectItem(shown, false, true);
}

namespace {

[[maybe_unused]] const bool showInGraphEditorRegistered = registerDesktopServiceHooks(
    {[] { setShowInGraphEditorHandler(&showItemInGraphEditor); }, [] { setShowInGraphEditorHandler(nullptr); }});

}  // namespace

}  // namespace Veltra
