// Camera node types. Each type's header row, its pins and its attributes.
#include "descriptions/DescriptionKit.h"
#include "nodetypes/nodes/CameraNodes.h"

namespace Veltra::descriptions {

// Describes each camera type once, on the first call, because the descriptions are function-local
// statics. They must stay static: a description with a creator registers itself at its own
// address, and its pins are referred to, not copied. Each type constant appears three times, in
// the header and in both table lookups, and the three must agree, or a camera would get the pins
// or attributes of another type.
void registerCameraNodeTypes() {
    // 27 pins, 2 attributes.
    static const NodeInfo camThinlensInfo =
        describeNodeType({NT_CAM_THINLENS, PT_CAMERA, "|Cameras|Thin lens camera", "Thin lens camera", 41,
                          NODE_EVALUATES_PINS, ThinLensCameraNode::create},
                         generatedPins(NT_CAM_THINLENS), generatedAttributes(NT_CAM_THINLENS));
    // 16 pins, 2 attributes.
    static const NodeInfo camPanoramicInfo =
        describeNodeType({NT_CAM_PANORAMIC, PT_CAMERA, "|Cameras|Panoramic camera", "Panoramic camera", 41,
                          NODE_EVALUATES_PINS, PanoramicCameraNode::create},
                         generatedPins(NT_CAM_PANORAMIC), generatedAttributes(NT_CAM_PANORAMIC));
    // 10 pins, 2 attributes.
    static const NodeInfo camBakingInfo =
        describeNodeType({NT_CAM_BAKING, PT_CAMERA, "|Cameras|Baking camera", "Baking camera", 41, NODE_EVALUATES_PINS,
                          BakingCameraNode::create},
                         generatedPins(NT_CAM_BAKING), generatedAttributes(NT_CAM_BAKING));
}

}  // namespace Veltra::descriptions
