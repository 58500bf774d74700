// The outliner's way into the node graph editor pane. The pane that shows graphs in tabs is not part of the
// build yet: until it is, opening a graph or showing an item there does nothing.
#include "grapheditor/GraphEditorAccess.h"

#include "app/ProjectActions.h"
#include "workspace/DesktopServices.h"

namespace Veltra {

void openGraphInGraphEditor(NodeGraph*) {}

void showItemInGraphEditor(NodeItem*, NodePin*) {}

namespace {

[[maybe_unused]] const bool showInGraphEditorRegistered = registerDesktopServiceHooks(
    {[] { setShowInGraphEditorHandler(&showItemInGraphEditor); }, [] { setShowInGraphEditorHandler(nullptr); }});

}  // namespace

}  // namespace Veltra
