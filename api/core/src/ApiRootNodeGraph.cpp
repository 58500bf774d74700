// ApiRootNodeGraph: free-standing root graphs, their scene version, conversion, animation time span and time.
// The imports and the export are the scene library's (api/scene/).
#include "veltra/ApiRootNodeGraph.h"

#include "ApiItemSupport.h"
#include "ApiRootGraphSupport.h"

namespace Veltra {

// Creates root graphs that belong to no project and lets plug-ins set their version, convert them
// and read or set their time. create keeps no reference to the new graph; the returned handle is
// the only way to it from here. The other members fetch the graph through rootOrNull, which logs a
// line for a null handle, and then return without doing anything.
ApiRootNodeGraph* ApiRootNodeGraph::create(uint32_t version) {
    auto* root = new RootNodeGraph(static_cast<Project*>(nullptr));
    root->initVersion(version, false);
    VELTRA_API_ACTION("created new %s with version %u", describeRootGraph(root).c_str(), version);
    return apiHandle(root);
}

void ApiRootNodeGraph::init(uint32_t version) {
    RootNodeGraph* root = rootgraphsupport::rootOrNull(this);
    if (root == nullptr) return;
    VELTRA_API_ACTION("initializing %s with new version %u", describeRootGraph(root).c_str(), version);
    root->initVersion(version, false);
}

void ApiRootNodeGraph::convertAndEvaluate() {
    RootNodeGraph* root = rootgraphsupport::rootOrNull(this);
    if (root == nullptr) return;
    VELTRA_API_ACTION("converting %s to current version", describeRootGraph(root).c_str());
    root->convertAndEvaluate(false);
}

Vec2<float> ApiRootNodeGraph::animationTimeSpan() const {
    const RootNodeGraph* root = rootgraphsupport::rootOrNull(this);
    // A null handle gives {0, 0}, which the caller cannot tell from a graph whose span really is
    // {0, 0}; only the log line shows the difference.
    return root != nullptr ? root->animationTimeSpan() : Vec2<float>{0, 0};
}

void ApiRootNodeGraph::updateTime(float time, bool sendUpdate) {
    RootNodeGraph* root = rootgraphsupport::rootOrNull(this);
    if (root == nullptr) return;
    VELTRA_API_ACTION("setting time of %s to %f", describeRootGraph(root).c_str(), static_cast<double>(time));
    root->updateTime(time, sendUpdate);
}

}  // namespace Veltra
