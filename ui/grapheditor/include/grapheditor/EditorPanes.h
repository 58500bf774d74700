// The work-pane descriptors of the node graph editor (77), the node inspector (78) and the scene outliner (79),
// registered at static initialisation in that order. The inspector lives in a library above this one: its
// descriptor's factory goes through a slot that the inspector library fills when it starts; until then the
// factory gives null and the workspace opens nothing.
#pragma once

#include "app/Module.h"

namespace Veltra {

const WorkPaneModuleInfo& nodeGraphEditorPaneDescriptor();
const WorkPaneModuleInfo& nodeInspectorPaneDescriptor();
const WorkPaneModuleInfo& sceneOutlinerPaneDescriptor();

// Installs the factory of the inspector pane (null empties the slot); returns the one installed before.
ModuleFactory setNodeInspectorPaneFactory(ModuleFactory factory);

}  // namespace Veltra
