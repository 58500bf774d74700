// Material, displacement and emission node types. Each type's header row, its pins and its attributes.
#include "descriptions/DescriptionKit.h"
#include "nodetypes/nodes/MaterialNodes.h"

namespace Veltra::descriptions {

void registerMaterialNodeTypes() {
    // 12 pins, 0 attributes.
    static const NodeInfo matGlossyInfo = describeNodeType(
        {NT_MAT_GLOSSY, PT_MATERIAL, "|Materials|Glossy", "Glossy material", 13, 0, GlossyMaterialNode::create});
    // 12 pins, 0 attributes.
    static const NodeInfo matDiffuseInfo = describeNodeType(
        {NT_MAT_DIFFUSE, PT_MATERIAL, "|Materials|Diffuse", "Diffuse material", 5, 0, DiffuseMaterialNode::create});
    // 16 pins, 0 attributes.
    static const NodeInfo matSpecularInfo =
        describeNodeType({NT_MAT_SPECULAR, PT_MATERIAL, "|Materials|Specular", "Specular material", 24, 0,
                          SpecularMaterialNode::create});
    // 4 pins, 0 attributes.
    static const NodeInfo matMixInfo =
        describeNodeType({NT_MAT_MIX, PT_MATERIAL, "|Materials|Mix", "Mix material", 17, 0, MixMaterialNode::create});
    // 1 pin, 0 attributes.
    static const NodeInfo matPortalInfo = describeNodeType(
        {NT_MAT_PORTAL, PT_MATERIAL, "|Materials|Portal", "Portal", 20, 0, PortalMaterialNode::create});
    // 10 pins, 0 attributes.
    static const NodeInfo emisBlackbodyInfo =
        describeNodeType({NT_EMIS_BLACKBODY, PT_EMISSION, "|Emission|Black body", "Black body emission", 49, 0,
                          BlackBodyEmissionNode::create});
    // 8 pins, 0 attributes.
    static const NodeInfo emisTextureInfo =
        describeNodeType({NT_EMIS_TEXTURE, PT_EMISSION, "|Emission|Texture emission", "Texture emission", 50, 0,
                          TextureEmissionNode::create});
    // 5 pins, 0 attributes.
    static const NodeInfo displacementInfo =
        describeNodeType({NT_DISPLACEMENT, PT_DISPLACEMENT, "|Displacement|Displacement", "Displacement", 7, 0,
                          DisplacementNode::create});
}

}  // namespace Veltra::descriptions
