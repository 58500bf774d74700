// The context menu of an inspector row as a toolkit menu, and the root graph of the current project that
// decides whether the row offers the show-in entries.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ProjectActions.h"

namespace Veltra {

class NodeStackData;
class RootNodeGraph;

// Null without a current project.
const RootNodeGraph* currentProjectRootGraph();
// The entries, then, with replaceable data, a separator and the "Replace node" submenu of its type menu.
juce::PopupMenu rowContextMenu(const std::vector<MenuEntry>& entries, const NodeStackData* replaceable);

}  // namespace Veltra
