// What every project answers when it has no project settings graph to look in.
#include "nodes/Project.h"

#include "foundation/Log.h"

namespace Veltra {

Node* Project::projectSettings() {
    logErrorFmt("Could not find project settings node!!!");
    return nullptr;
}

Node* Project::previewRenderTarget() {
    logErrorFmt("Could not find preview render target node!!!");
    return nullptr;
}

}  // namespace Veltra
