// Creators and destructors of the medium and phase function node classes.
#include "nodetypes/nodes/MediumNodes.h"

namespace Veltra {

AbsorptionMediumNode::~AbsorptionMediumNode() = default;

NodeItem* AbsorptionMediumNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                       bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<AbsorptionMediumNode>(info, owner, name, configurePins, position);
}

ScatteringMediumNode::~ScatteringMediumNode() = default;

NodeItem* ScatteringMediumNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                       bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<ScatteringMediumNode>(info, owner, name, configurePins, position);
}

VolumeMediumNode::~VolumeMediumNode() = default;

NodeItem* VolumeMediumNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<VolumeMediumNode>(info, owner, name, configurePins, position);
}

SchlickPhaseFunctionNode::~SchlickPhaseFunctionNode() = default;

NodeItem* SchlickPhaseFunctionNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                           bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<SchlickPhaseFunctionNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
