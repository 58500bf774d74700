// The creator signature of node types (NodeCreator) and graph types (NodeGraphCreator), and the plain
// construction that most creators share.
#pragma once

#include <string>

#include "foundation/VectorTypes.h"
#include "nodes/NodeInfo.h"
#include "nodes/NodeItem.h"

namespace Veltra {

// (info, owner, name, interactive, configurePins, position) -> a new node owned by nobody yet, or null. An
// empty name gives the description's default name; interactive marks a user action (the owner records it).
using NodeCreator = ItemCreator;
// (info, owner, name, interactive, position) -> a new graph owned by nobody yet, or null.
using NodeGraphCreator = GraphCreator;

// Allocates the class and runs its Node constructor; interactive is not passed on. An exception in the
// constructor frees the memory and propagates.
template <typename NodeClass>
NodeItem* constructNode(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool configurePins,
                        Vec2<float> position) {
    return new NodeClass(info, owner, name != nullptr ? std::string(name) : std::string(), configurePins, position);
}

}  // namespace Veltra
