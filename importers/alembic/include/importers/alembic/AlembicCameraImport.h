// Reading an Alembic camera into a thin-lens camera node: the lens values of every camera sample, the view
// (position, target, up) from the world transform of the camera's ancestors, and the pin values or
// animations made of them on the archive's time sampling.
#pragma once

#include <vector>

#include "foundation/VectorTypes.h"
#include "importers/alembic/AlembicStatus.h"
#include "importers/alembic/archive/IObject.h"

namespace Veltra {

class Node;
class NodePin;

// Fills the camera node's lens and view pins from object; lengths are multiplied by scale (metres per file
// unit). 0, 2 (archive error), 4 (no camera), 7 (no samples) or 8 (the transforms' time sampling differs
// from the camera's).
AlembicStatus loadAlembicCamera(const abc::IObject& object, Node& cameraNode, float scale);

// Gives the pin's value node one value, or with several an animation on the sample times (a pattern
// repeating every period; 0 for times that do not repeat).
void setFloatPinSamples(NodePin& pin, const std::vector<float>& values, const std::vector<float>& times,
                        float period);
void setVec2PinSamples(NodePin& pin, const std::vector<Vec2<float>>& values, const std::vector<float>& times,
                       float period);
void setVec3PinSamples(NodePin& pin, const std::vector<Vec3<float>>& values, const std::vector<float>& times,
                       float period);

}  // namespace Veltra
