// The script storage graph (GT_SCRIPT_STORAGE): a plain graph kept by the project settings as the place of
// project-wide script data.
#pragma once

#include "nodes/NodeGraph.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

class ScriptStorageGraph : public NodeGraph {
public:
    using NodeGraph::NodeGraph;
    ~ScriptStorageGraph() override;

    // Builds the graph with the description it is given.
    static NodeItem* create(const NodeGraphInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            Vec2<float> position);
};

}  // namespace Veltra
