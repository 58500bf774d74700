// The node types of the image textures (colour, alpha and float), which the compilers treat alike.
#pragma once

#include "nodes/ModelTypes.h"

namespace Veltra::shadercompile {

inline bool isImageTexture(NodeType type) {
    return type == NT_TEX_IMAGE || type == NT_TEX_ALPHAIMAGE || type == NT_TEX_FLOATIMAGE;
}

}  // namespace Veltra::shadercompile
