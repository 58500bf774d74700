// The node model items behind the exported API's handles, for the scripting host's own code (the handles
// are the items themselves).
#pragma once

#include "ApiHandles.h"

namespace Veltra {

inline NodeGraph* modelGraphOf(ApiNodeGraph* graph) { return graph != nullptr ? modelGraph(graph) : nullptr; }
inline NodeItem* modelItemOf(const ApiItem* item) {
    return item != nullptr ? const_cast<NodeItem*>(modelItem(item)) : nullptr;
}

}  // namespace Veltra
