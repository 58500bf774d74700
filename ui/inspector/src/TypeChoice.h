// What a choice in an entry's type combo box does to the scene, each in one undo transaction.
#pragma once

namespace Veltra {

class NodeItem;
class NodePin;

// A graph or node entry: disconnect (96), delete the item (98), replace it by a creator's type (100 and up).
bool applyItemTypeChoice(int id, NodePin* pin, NodeItem* item);
// An empty pin: its default node (97), or a new item of a creator's type (100 and up).
bool applyPinTypeChoice(int id, NodePin* pin);

}  // namespace Veltra
