// The render job graph: construction as a scripted graph and its unsaved frame attributes.
#include "nodetypes/graphs/RenderJobGraph.h"

#include "nodetypes/descriptions/GraphTypes.h"

namespace Veltra {

RenderJobGraph::RenderJobGraph(NodeItemOwner* owner, const std::string& name, Vec2<float> position)
    : ScriptedGraph(renderJobGraphInfo(), owner, name, position) {}

RenderJobGraph::~RenderJobGraph() = default;

NodeItem* RenderJobGraph::create(const NodeGraphInfo& /*info*/, NodeItemOwner* owner, const char* name,
                                 bool /*interactive*/, Vec2<float> position) {
    return new RenderJobGraph(owner, name != nullptr ? name : "", position);
}

bool RenderJobGraph::isAttributeSaved(AttributeId id) const {
    if (id >= A_OUTPUT_DIRECTORY && id <= A_TOTAL_FRAMES) return false;
    return ScriptedGraph::isAttributeSaved(id);
}

}  // namespace Veltra
