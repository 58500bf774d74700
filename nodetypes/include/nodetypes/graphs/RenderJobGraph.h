// The render job graph (GT_RENDER_JOB): a scripted graph that renders a sequence of frames. The frame
// bookkeeping attributes (A_OUTPUT_DIRECTORY, A_INDEX, A_ACTION, A_STATUS, A_TOTAL_FRAMES) are not saved.
#pragma once

#include "nodetypes/graphs/ScriptedGraph.h"

namespace Veltra {

class RenderJobGraph : public ScriptedGraph {
public:
    RenderJobGraph(NodeItemOwner* owner, const std::string& name, Vec2<float> position);
    ~RenderJobGraph() override;

    // Builds the graph with the render job description, whatever info it is given.
    static NodeItem* create(const NodeGraphInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            Vec2<float> position);

    bool isAttributeSaved(AttributeId id) const override;
};

}  // namespace Veltra
