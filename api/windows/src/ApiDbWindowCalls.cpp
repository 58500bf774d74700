// Veltra::ApiRootNodeGraph's database window members, carried out on the message thread.
#include "ApiDbView.h"
#include "ApiHandles.h"
#include "ApiMessageThreadCall.h"
#include "veltra/ApiRootNodeGraph.h"

namespace Veltra {

void ApiRootNodeGraph::showDbWindow(DbWindowCallback callback, void* userData, bool /*flag*/) {
    RootNodeGraph* graph = modelRootGraph(this);
    callOnMessageThread([=] {
        ApiDbView::show(graph, callback, userData);
        return true;
    });
}

void ApiRootNodeGraph::closeDbWindow(bool deleteWindow) {
    callOnMessageThread([=] {
        ApiDbView::close(deleteWindow);
        return true;
    });
}

}  // namespace Veltra
