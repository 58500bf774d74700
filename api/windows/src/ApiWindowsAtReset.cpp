// The project reset's closer of the API's windows.
#include "ApiWindowsAtReset.h"

#include "ApiDbView.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra {

void closeApiWindowsAtReset() {
    ApiNodeGraph::closeWindow();
    if (ApiDbView* view = ApiDbView::current(); view != nullptr && view->isVisible()) view->closeButtonPressed();
}

}  // namespace Veltra
