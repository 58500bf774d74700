// The medium and phase function node classes, and the conversion of media of old scenes.
#include "nodetypes/nodes/MediumNodes.h"

#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

// Media of scenes before this version did not invert their absorption.
constexpr uint32_t kLastVersionWithoutInvertAbsorption = 3000004;

// The value is forced by version alone. The old pins are not consulted, since scenes that old have
// no stored choice to carry over, and without this step they would take on the pin's current
// default and could render differently.
void keepAbsorptionNotInverted(Node& medium, uint32_t oldVersion) {
    // The limit itself is included: a medium of version 3000004 has the inversion switched off,
    // while one of version 3000005 keeps what it has.
    if (oldVersion > kLastVersionWithoutInvertAbsorption) return;
    orNull(medium.pin(P_INVERT_ABSORPTION)).setBool(false, 0, false);
}

}  // namespace

// Absorption and scattering media share one helper and pass nothing but their version, so the rule
// cannot drift apart between the two.
void AbsorptionMediumNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/,
                                   StaticPinArray* /*oldPins*/, UpgradeContext& /*context*/) {
    keepAbsorptionNotInverted(*this, oldVersion);
}

void ScatteringMediumNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/,
                                   StaticPinArray* /*oldPins*/, UpgradeContext& /*context*/) {
    keepAbsorptionNotInverted(*this, oldVersion);
}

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

// The volume medium does not take part in the absorption conversion; the helper is called for
// absorption and scattering media.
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
