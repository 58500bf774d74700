// The work-pane descriptors of the node graph editor (77), the node inspector (78) and the scene outliner (79),
// registered at static initialisation in that order. The inspector and the outliner live in libraries above this
// one: their descriptors' factories go through slots that those libraries fill when they start; until then the
// factory gives null and the workspace opens nothing.
#pragma once

#include "app/Module.h"

namespace Veltra {

const WorkPaneModuleInfo& nodeGraphEditorPaneDescriptor();
const WorkPaneModuleInfo& nodeInspectorPaneDescriptor();
const WorkPaneModuleInfo& sceneOutlinerPaneDescriptor();

// Installs the factory of the inspector pane (null empties the slot); returns the one installed before.
ModuleFactory setNodeInspectorPaneFactory(ModuleFactory factory);
// Installs the factory of the outliner pane (null empties the slot); returns the one installed before.
ModuleFactory setSceneOutlinerPaneFactory(ModuleFactory factory);

}  // namespace Veltra
