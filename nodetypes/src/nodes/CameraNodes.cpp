// Creators and destructors of the camera node classes.
#include "nodetypes/nodes/CameraNodes.h"

namespace Veltra {

BaseCameraNode::~BaseCameraNode() = default;

ThinLensCameraNode::~ThinLensCameraNode() = default;

NodeItem* ThinLensCameraNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                     bool configurePins, Vec2<float> position) {
    return constructNode<ThinLensCameraNode>(info, owner, name, configurePins, position);
}

PanoramicCameraNode::~PanoramicCameraNode() = default;

NodeItem* PanoramicCameraNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<PanoramicCameraNode>(info, owner, name, configurePins, position);
}

BakingCameraNode::~BakingCameraNode() = default;

NodeItem* BakingCameraNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<BakingCameraNode>(info, owner, name, configurePins, position);
}

CameraImagerNode::~CameraImagerNode() = default;

NodeItem* CameraImagerNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<CameraImagerNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
