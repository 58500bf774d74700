// Medium and environment node types. Each type's header row, its pins and its attributes.
#include "descriptions/DescriptionKit.h"
#include "nodetypes/descriptions/PinTemplates.h"
#include "nodetypes/nodes/EnvironmentNodes.h"
#include "nodetypes/nodes/MediumNodes.h"
#include "nodetypes/nodes/TextureNodes.h"

namespace Veltra {

const NodePinInfo& volumeRampOffsetPinTemplate() {
    static const NodePinInfo pin(P_UNKNOWN, "Control point offset", "Input value for this control point.", "",
                                 FloatPinInfo::initFloat(0, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f, 0.001f), NT_FLOAT);
    return pin;
}

const NodePinInfo& volumeRampValuePinTemplate() {
    static const NodePinInfo pin(P_UNKNOWN, "Control point value", "Output value for this control point.", "",
                                 FloatPinInfo::initFloat3(0, 0.7f, 0.7f, 0.7f, 0.0f, 1.0f, 0.0f, 1.0f), NT_FLOAT);
    return pin;
}

}  // namespace Veltra

namespace Veltra::descriptions {

void registerMediumEnvironmentNodeTypes() {
    volumeRampOffsetPinTemplate();
    volumeRampValuePinTemplate();

    // 15 pins, 0 attributes.
    static const NodeInfo envDaylightInfo =
        describeNodeType({NT_ENV_DAYLIGHT, PT_ENVIRONMENT, "|Environments|Daylight", "Daylight environment", 44, 0,
                          DayLightEnvironmentNode::create});
    // 9 pins, 0 attributes.
    static const NodeInfo envTextureInfo =
        describeNodeType({NT_ENV_TEXTURE, PT_ENVIRONMENT, "|Environments|Texture environment", "Texture environment",
                          44, 0, TextureEnvironmentNode::create});
    // 4 pins, 0 attributes.
    static const NodeInfo medAbsorptionInfo =
        describeNodeType({NT_MED_ABSORPTION, PT_MEDIUM, "|Medium|Absorption medium", "Absorption", 1,
                          NODE_EVALUATES_PINS, AbsorptionMediumNode::create});
    // 7 pins, 0 attributes.
    static const NodeInfo medScatteringInfo = describeNodeType(
        {NT_MED_SCATTERING, PT_MEDIUM, "|Medium|Scattering medium", "Scattering", 22, 0, ScatteringMediumNode::create});
    // 1 pin, 0 attributes.
    static const NodeInfo phaseSchlickInfo =
        describeNodeType({NT_PHASE_SCHLICK, PT_PHASEFUNCTION, "|Medium|Schlick phase function", "Schlick", 23, 0,
                          SchlickPhaseFunctionNode::create});
    // 5 pins, 1 attribute.
    static const NodeInfo volumeRampInfo =
        describeNodeType({NT_VOLUME_RAMP, PT_VOLUME_RAMP, "|Medium|Volume gradient", "Volume gradient", 14,
                          NODE_EVALUATES_PINS, GradientTextureNode::create});
    // 10 pins, 0 attributes.
    static const NodeInfo medVolumeInfo = describeNodeType(
        {NT_MED_VOLUME, PT_MEDIUM, "|Medium|Volume medium", "Volume medium", 22, 0, VolumeMediumNode::create});
}

}  // namespace Veltra::descriptions
