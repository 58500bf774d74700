// The compile-operations table: the node types whose compilers live in their own files (image, gradient and
// falloff textures, emissions, media, volume ramps, displacement, projections). Each compiler adds its row
// here; a type without a row yields its caller's default index.
#include "shaders/ShaderSystem.h"

namespace Veltra {

ShaderSystem::CompileOperation ShaderSystem::compileOperation(NodeType type) {
    switch (type) {
        default: return nullptr;
    }
}

uint16_t ShaderSystem::compileProjection(ShaderEntry&, PinId, uint16_t) {
    // Until the projection compiler is registered, projection operands stay absent.
    return kNoShaderIndex;
}

}  // namespace Veltra
