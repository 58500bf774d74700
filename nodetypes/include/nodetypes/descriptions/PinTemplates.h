// Stand-alone pin descriptions (pin id 0) that node classes copy into their dynamic pins: the inputs of the
// geometry group, the material and object layer pins of meshes and maps, and the control points of the
// gradient texture and the volume gradient. Built with their node types while the process loads.
#pragma once

#include "nodes/NodePinInfo.h"

namespace Veltra {

const NodePinInfo& geometryGroupInputPinTemplate();
const NodePinInfo& meshMaterialPinTemplate();
const NodePinInfo& meshObjectLayerPinTemplate();
const NodePinInfo& materialMapEntryPinTemplate();
const NodePinInfo& objectLayerMapEntryPinTemplate();
const NodePinInfo& volumeMediumPinTemplate();
const NodePinInfo& gradientOffsetPinTemplate();
const NodePinInfo& gradientValuePinTemplate();
const NodePinInfo& volumeRampOffsetPinTemplate();
const NodePinInfo& volumeRampValuePinTemplate();

}  // namespace Veltra
