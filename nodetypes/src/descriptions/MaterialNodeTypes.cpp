// Material, displacement and emission node types. Each type's header row, its pins and its attributes.
#include "descriptions/DescriptionKit.h"
#include "nodetypes/nodes/MaterialNodes.h"

namespace Veltra::descriptions {

void registerMaterialNodeTypes() {
    // 12 pins, 0 attributes.
    static const NodeInfo matGlossyInfo = describeNodeType(
        {NT_MAT_GLOSSY, PT_MATERIAL, "|Materials|Glossy", "Glossy material", 13, 0, GlossyMaterialNode::create},
        generatedPins(NT_MAT_GLOSSY), generatedAttributes(NT_MAT_GLOSSY));
    // 12 pins, 0 attributes.
    static const NodeInfo matDiffuseInfo = describeNodeType(
        {NT_MAT_DIFFUSE, PT_MATERIAL, "|Materials|Diffuse", "Diffuse material", 5, 0, DiffuseMaterialNode::create},
        generatedPins(NT_MAT_DIFFUSE), generatedAttributes(NT_MAT_DIFFUSE));
    // 16 pins, 0 attributes.
    static const NodeInfo matSpecularInfo = describeNodeType(
        {NT_MAT_SPECULAR, PT_MATERIAL, "|Materials|Specular", "Specular material", 24, 0, SpecularMaterialNode::create},
        generatedPins(NT_MAT_SPECULAR), generatedAttributes(NT_MAT_SPECULAR));
    // 4 pins, 0 attributes.
    static const NodeInfo matMixInfo =
        describeNodeType({NT_MAT_MIX, PT_MATERIAL, "|Materials|Mix", "Mix material", 17, 0, MixMaterialNode::create},
                         generatedPins(NT_MAT_MIX), generatedAttributes(NT_MAT_MIX));
    // 1 pin, 0 attributes.
    static const NodeInfo matPortalInfo =
        describeNodeType({NT_MAT_PORTAL, PT_MATERIAL, "|Materials|Portal", "Portal", 20, 0, PortalMaterialNode::create},
                         generatedPins(NT_MAT_PORTAL), generatedAttributes(NT_MAT_PORTAL));
    // 10 pins, 0 attributes.
    static const NodeInfo emisBlackbodyInfo =
        describeNodeType({NT_EMIS_BLACKBODY, PT_EMISSION, "|Emission|Black body", "Black body emission", 49, 0,
                          BlackBodyEmissionNode::create},
                         generatedPins(NT_EMIS_BLACKBODY), generatedAttributes(NT_EMIS_BLACKBODY));
    // 8 pins, 0 attributes.
    static const NodeInfo emisTextureInfo =
        describeNodeType({NT_EMIS_TEXTURE, PT_EMISSION, "|Emission|Texture emission", "Texture emission", 50, 0,
                          TextureEmissionNode::create},
                         generatedPins(NT_EMIS_TEXTURE), generatedAttributes(NT_EMIS_TEXTURE));
    // 5 pins, 0 attributes.
    static const NodeInfo displacementInfo =
        describeNodeType({NT_DISPLACEMENT, PT_DISPLACEMENT, "|Displacement|Displacement", "Displacement", 7, 0,
                          DisplacementNode::create},
                         generatedPins(NT_DISPLACEMENT), generatedAttributes(NT_DISPLACEMENT));
}

}  // namespace Veltra::descriptions
