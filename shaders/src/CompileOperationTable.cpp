// The compile-operations table: the node types whose compilers live in their own files (image, gradient and
// falloff textures, emissions, media, volume ramps, displacement). Each compiler adds its row here; a type
// without a row yields its caller's default index.
#include "shaders/ShaderSystem.h"

namespace Veltra {

ShaderSystem::CompileOperation ShaderSystem::compileOperation(NodeType type) {
    switch (type) {
        case NT_TEX_IMAGE:
        case NT_TEX_ALPHAIMAGE:
        case NT_TEX_FLOATIMAGE: return &ShaderSystem::compileImageTexture;
        case NT_EMIS_BLACKBODY:
        case NT_EMIS_TEXTURE: return &ShaderSystem::compileEmission;
        case NT_DISPLACEMENT: return &ShaderSystem::compileDisplacement;
        case NT_TEX_GRADIENT: return &ShaderSystem::compileGradientTexture;
        case NT_TEX_FALLOFF: return &ShaderSystem::compileFalloffTexture;
        case NT_VOLUME_RAMP: return &ShaderSystem::addVolumeRamp;
        case NT_MED_ABSORPTION: return &ShaderSystem::compileAbsorptionMedium;
        case NT_MED_SCATTERING: return &ShaderSystem::compileScatteringMedium;
        case NT_MED_VOLUME: return &ShaderSystem::compileVolumeMedium;
        default: return nullptr;
    }
}

}  // namespace Veltra
