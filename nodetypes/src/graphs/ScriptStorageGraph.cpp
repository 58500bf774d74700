// The script storage graph and its creator.
#include "nodetypes/graphs/ScriptStorageGraph.h"

namespace Veltra {

ScriptStorageGraph::~ScriptStorageGraph() = default;

NodeItem* ScriptStorageGraph::create(const NodeGraphInfo& info, NodeItemOwner* owner, const char* name,
                                     bool /*interactive*/, Vec2<float> position) {
    return new ScriptStorageGraph(info, owner, name != nullptr ? name : "", position);
}

}  // namespace Veltra
