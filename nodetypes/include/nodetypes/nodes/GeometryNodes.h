// Geometry node classes: file-backed meshes (MeshNode.h) and volumes, groups, placements, scatters, the
// material and object layer maps and object layers. Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "foundation/FileData.h"
#include "nodes/Node.h"
#include "nodetypes/nodes/MeshNode.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// Serves NT_GEO_VOLUME.
class VolumeNode : public Node, public FileDataObserver {
public:
    using Node::Node;
    ~VolumeNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    void fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) override;
};

// Serves NT_GEO_SCATTER.
class GeometryScatterNode : public Node, public FileDataObserver {
public:
    using Node::Node;
    ~GeometryScatterNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    void fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) override;
};

// Serves NT_GEO_GROUP.
class GeometryGroupNode : public Node {
public:
    using Node::Node;
    ~GeometryGroupNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_GEO_PLACEMENT.
class GeometryPlacementNode : public Node {
public:
    using Node::Node;
    ~GeometryPlacementNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_MAT_MAP, NT_OBJECTLAYER_MAP.
class MeshPropertyMapMapNode : public Node {
public:
    using Node::Node;
    ~MeshPropertyMapMapNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_OBJECTLAYER.
class ObjectlayerNode : public Node {
public:
    using Node::Node;
    ~ObjectlayerNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

}  // namespace Veltra
