// The geometry archive graph (GT_GEOMETRYARCHIVE): a graph whose content comes from a scene geometry file.
#pragma once

#include "nodes/NodeGraph.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

class GeometryArchive : public NodeGraph {
public:
    GeometryArchive(NodeItemOwner* owner, const std::string& name, Vec2<float> position);
    ~GeometryArchive() override;

    // Builds the graph with the geometry archive description, whatever info it is given.
    static NodeItem* create(const NodeGraphInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            Vec2<float> position);
};

}  // namespace Veltra
