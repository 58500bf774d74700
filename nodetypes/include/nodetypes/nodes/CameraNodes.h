// Camera node classes: the thin-lens, panoramic and baking cameras (the first two on a shared camera base) and the
// camera imager. Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// The common base of the thin-lens and panoramic cameras; it serves no node type of its own.
class BaseCameraNode : public Node {
public:
    using Node::Node;
    ~BaseCameraNode() override;
};

// Serves NT_CAM_THINLENS.
class ThinLensCameraNode : public BaseCameraNode {
public:
    using BaseCameraNode::BaseCameraNode;
    ~ThinLensCameraNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_CAM_PANORAMIC.
class PanoramicCameraNode : public BaseCameraNode {
public:
    using BaseCameraNode::BaseCameraNode;
    ~PanoramicCameraNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_CAM_BAKING.
class BakingCameraNode : public Node {
public:
    using Node::Node;
    ~BakingCameraNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_IMAGER_CAMERA.
class CameraImagerNode : public Node {
public:
    using Node::Node;
    ~CameraImagerNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

}  // namespace Veltra
