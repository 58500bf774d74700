// The node model's calls into the change manager and the undo history, in one place.
#pragma once

#include <vector>

namespace Veltra {

class NodeItem;
class Node;
class NodePin;
class RootNodeGraph;

namespace events {
void itemAdded(NodeItem& item);
void itemDeleted(NodeItem& item);
void connectionChanged(NodePin& pin, NodeItem* newSource);
void pinsChanged(Node& node);
void valueChanged(NodeItem& item);
void nameChanged(NodeItem& item);
void moved(NodeItem& item);
void linkerOrderChanged(Node& linker);
void notifyUpdate();
void swapSelection(NodeItem& oldItem, NodeItem& newItem);
// Selects exactly the items: no pins, without destinations, not activating.
void selectItems(const std::vector<NodeItem*>& items);
void animationIntervalChanged(RootNodeGraph& root);
void timeChanged(RootNodeGraph& root);
}  // namespace events

namespace undo {
bool isRecording();
void beginTransaction();
void endTransaction();
void cancelTransaction();
void recordItemCreation(NodeItem& item);
void recordItemDeletion(NodeItem& item);
void updateItemEntry(NodeItem& item);
void removeItemEntry(NodeItem& item);
void recordReplayConnectionChange(NodePin& pin);
void recordTimeChange(RootNodeGraph& root);
}  // namespace undo

}  // namespace Veltra
