// The change manager, the undo history and the project know node items, owners and pins by handles of
// their own; these convert between the handles and the node model's objects.
#pragma once

#include "nodes/ChangeManager.h"

namespace Veltra {

class NodeItem;
class NodeItemOwner;
class NodePin;
class RootNodeGraph;

inline ::NodeItem* handle(NodeItem* item) { return reinterpret_cast<::NodeItem*>(item); }
inline ::NodeItemOwner* handle(NodeItemOwner* owner) { return reinterpret_cast<::NodeItemOwner*>(owner); }
inline ::NodePin* handle(NodePin* pin) { return reinterpret_cast<::NodePin*>(pin); }
inline ::RootNodeGraph* handle(RootNodeGraph* graph) { return reinterpret_cast<::RootNodeGraph*>(graph); }

inline NodeItem* fromHandle(::NodeItem* item) { return reinterpret_cast<NodeItem*>(item); }
inline NodeItemOwner* fromHandle(::NodeItemOwner* owner) { return reinterpret_cast<NodeItemOwner*>(owner); }
inline NodePin* fromHandle(::NodePin* pin) { return reinterpret_cast<NodePin*>(pin); }
inline RootNodeGraph* fromHandle(::RootNodeGraph* graph) { return reinterpret_cast<RootNodeGraph*>(graph); }

}  // namespace Veltra
