// What the ApiRootNodeGraph members share: the root graph behind a handle, or null after the null graph's
// line ("Tried to access null node graph") for a null handle.
#pragma once

#include "ApiHandles.h"
#include "nodes/NullObjects.h"

namespace Veltra::rootgraphsupport {

inline RootNodeGraph* rootOrNull(const ApiRootNodeGraph* handle) {
    RootNodeGraph* root = modelRootGraph(handle);
    if (root == nullptr) nullGraphFallback();
    return root;
}

}  // namespace Veltra::rootgraphsupport
