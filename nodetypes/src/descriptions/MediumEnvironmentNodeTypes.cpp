// Medium and environment node types. Each type's header row, its pins and its attributes.
#include "descriptions/DescriptionKit.h"
#include "nodetypes/descriptions/PinTemplates.h"
#include "nodetypes/nodes/EnvironmentNodes.h"
#include "nodetypes/nodes/MediumNodes.h"
#include "nodetypes/nodes/TextureNodes.h"

namespace Veltra::descriptions {

void registerMediumEnvironmentNodeTypes() {
    // 15 pins, 0 attributes.
    static const NodeInfo envDaylightInfo =
        describeNodeType({NT_ENV_DAYLIGHT, PT_ENVIRONMENT, "|Environments|Daylight", "Daylight environment", 44, 0,
                          DayLightEnvironmentNode::create},
                         generatedPins(NT_ENV_DAYLIGHT), generatedAttributes(NT_ENV_DAYLIGHT));
    // 9 pins, 0 attributes.
    static const NodeInfo envTextureInfo =
        describeNodeType({NT_ENV_TEXTURE, PT_ENVIRONMENT, "|Environments|Texture environment", "Texture environment",
                          44, 0, TextureEnvironmentNode::create},
                         generatedPins(NT_ENV_TEXTURE), generatedAttributes(NT_ENV_TEXTURE));
    // 4 pins, 0 attributes.
    static const NodeInfo medAbsorptionInfo =
        describeNodeType({NT_MED_ABSORPTION, PT_MEDIUM, "|Medium|Absorption medium", "Absorption", 1,
                          NODE_EVALUATES_PINS, AbsorptionMediumNode::create},
                         generatedPins(NT_MED_ABSORPTION), generatedAttributes(NT_MED_ABSORPTION));
    // 7 pins, 0 attributes.
    static const NodeInfo medScatteringInfo = describeNodeType(
        {NT_MED_SCATTERING, PT_MEDIUM, "|Medium|Scattering medium", "Scattering", 22, 0, ScatteringMediumNode::create},
        generatedPins(NT_MED_SCATTERING), generatedAttributes(NT_MED_SCATTERING));
    // 1 pin, 0 attributes.
    static const NodeInfo phaseSchlickInfo =
        describeNodeType({NT_PHASE_SCHLICK, PT_PHASEFUNCTION, "|Medium|Schlick phase function", "Schlick", 23, 0,
                          SchlickPhaseFunctionNode::create},
                         generatedPins(NT_PHASE_SCHLICK), generatedAttributes(NT_PHASE_SCHLICK));
    // 5 pins, 1 attribute.
    static const NodeInfo volumeRampInfo =
        describeNodeType({NT_VOLUME_RAMP, PT_VOLUME_RAMP, "|Medium|Volume gradient", "Volume gradient", 14,
                          NODE_EVALUATES_PINS, GradientTextureNode::create},
                         generatedPins(NT_VOLUME_RAMP), generatedAttributes(NT_VOLUME_RAMP));
    // 10 pins, 0 attributes.
    static const NodeInfo medVolumeInfo = describeNodeType(
        {NT_MED_VOLUME, PT_MEDIUM, "|Medium|Volume medium", "Volume medium", 22, 0, VolumeMediumNode::create},
        generatedPins(NT_MED_VOLUME), generatedAttributes(NT_MED_VOLUME));
}

}  // namespace Veltra::descriptions
