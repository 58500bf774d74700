// The scene text embedded in render metadata: the render target node with every item that feeds it, copied
// into a graph of no project and written as a complete XML scene document in memory.
#include <sstream>

#include "files/VlsWriter.h"
#include "imaging/RenderMetadata.h"
#include "nodes/NodeGraph.h"

namespace Veltra {
namespace {

bool writeEmbeddedScene(NodeItem& renderTargetNode, std::string& xml) {
    RootNodeGraph copy(nullptr);
    if (copy.copyItemTree(&renderTargetNode, 0, nullptr) == nullptr) return false;
    std::ostringstream text;
    { VlsWriter writer(copy, text, FileName(), true, RefPtr<Package>(), nullptr); }
    if (!text) return false;
    xml = text.str();
    return true;
}

const bool embeddedSceneWriterInstalled = [] {
    setEmbeddedSceneWriter(writeEmbeddedScene);
    return true;
}();

}  // namespace
}  // namespace Veltra
