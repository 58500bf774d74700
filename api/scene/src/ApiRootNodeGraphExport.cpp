// ApiRootNodeGraph: the export of a root graph as scene text, kept in one buffer per thread.
#include <sstream>
#include <string>

#include "ApiRootGraphSupport.h"
#include "files/VlsWriter.h"
#include "foundation/FileName.h"
#include "veltra/ApiRootNodeGraph.h"

namespace Veltra {

const char* ApiRootNodeGraph::exportToString(const char* folder, bool relativePaths) {
    thread_local std::string text;
    const FileName folderName(folder != nullptr ? folder : "");
    std::ostringstream out;
    if (RootNodeGraph* root = rootgraphsupport::rootOrNull(this)) {
        const VlsWriter writer(*root, out, folderName, relativePaths, RefPtr<Package>(), nullptr);
    } else {
        // The null graph is written as a scene without items.
        RootNodeGraph empty(static_cast<Project*>(nullptr));
        const VlsWriter writer(empty, out, FileName(), false, RefPtr<Package>(), nullptr);
    }
    text.assign(out.view());  // in the buffer of the last export when it fits
    return text.c_str();
}

}  // namespace Veltra
