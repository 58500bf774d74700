#include "ModelServices.h"

namespace Veltra {

namespace events {
void itemAdded(NodeItem&) {}
void itemDeleted(NodeItem&) {}
void connectionChanged(NodePin&, NodeItem*) {}
void pinsChanged(Node&) {}
void valueChanged(NodeItem&) {}
void nameChanged(NodeItem&) {}
void moved(NodeItem&) {}
void linkerOrderChanged(Node&) {}
void notifyUpdate() {}
void swapSelection(NodeItem&, NodeItem&) {}
void animationIntervalChanged(RootNodeGraph&) {}
}  // namespace events

namespace undo {
bool isRecording() { return false; }
void beginTransaction() {}
void endTransaction() {}
void cancelTransaction() {}
void recordItemCreation(NodeItem&) {}
void recordItemDeletion(NodeItem&) {}
void updateItemEntry(NodeItem&) {}
void removeItemEntry(NodeItem&) {}
void recordReplayConnectionChange(NodePin&) {}
}  // namespace undo

}  // namespace Veltra
