// What the scene outliner asks of the node graph editor pane: bring a graph's tab to the front, and select an
// item there. While no graph editor pane is open they do nothing.
#pragma once

namespace Veltra {

class NodeGraph;
class NodeItem;
class NodePin;

// Brings the graph's tab of the open graph editor pane to the front.
void openGraphInGraphEditor(NodeGraph* graph);
// Opens the tab of the graph that holds the item (the pin's node when no item is given; an input linker's
// graph for a linker) and makes the item, or the pin that holds it, the whole selection.
void showItemInGraphEditor(NodeItem* item, NodePin* pin);

}  // namespace Veltra
