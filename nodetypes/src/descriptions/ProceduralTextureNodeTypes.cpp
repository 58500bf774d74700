// Procedural texture node types. Each type's header row, its pins and its attributes.
#include "descriptions/DescriptionKit.h"
#include "nodetypes/nodes/TextureNodes.h"

namespace Veltra::descriptions {

void registerProceduralTextureNodeTypes() {
    // 9 pins, 0 attributes.
    static const NodeInfo texTurbulenceInfo =
        describeNodeType({NT_TEX_TURBULENCE, PT_TEXTURE, "|Textures|Generators|Turbulence", "Turbulence texture", 25, 0,
                          TurbulenceTextureNode::create});
    // 3 pins, 0 attributes.
    static const NodeInfo texGaussianspectrumInfo =
        describeNodeType({NT_TEX_GAUSSIANSPECTRUM, PT_TEXTURE, "|Textures|Gaussian spectrum", "Gaussian spectrum", 25,
                          0, GaussianSpectrumTextureNode::create});
    // 4 pins, 0 attributes.
    static const NodeInfo texSawwaveInfo =
        describeNodeType({NT_TEX_SAWWAVE, PT_TEXTURE, "|Textures|Generators|Saw wave", "Saw wave texture", 25, 0,
                          SawWaveTextureNode::create});
    // 4 pins, 0 attributes.
    static const NodeInfo texTrianglewaveInfo =
        describeNodeType({NT_TEX_TRIANGLEWAVE, PT_TEXTURE, "|Textures|Generators|Triangle wave",
                          "Triangle wave texture", 25, 0, TriangleWaveTextureNode::create});
    // 4 pins, 0 attributes.
    static const NodeInfo texSinewaveInfo =
        describeNodeType({NT_TEX_SINEWAVE, PT_TEXTURE, "|Textures|Generators|Sine wave texture", "Sine wave texture",
                          25, 0, SineWaveTextureNode::create});
    // 2 pins, 0 attributes.
    static const NodeInfo texChecksInfo = describeNodeType(
        {NT_TEX_CHECKS, PT_TEXTURE, "|Textures|Generators|Checks", "Checks texture", 25, 0, ChecksTextureNode::create});
    // 7 pins, 0 attributes.
    static const NodeInfo texMarbleInfo = describeNodeType(
        {NT_TEX_MARBLE, PT_TEXTURE, "|Textures|Generators|Marble", "Marble texture", 25, 0, MarbleTextureNode::create});
    // 6 pins, 0 attributes.
    static const NodeInfo texRgfractalInfo =
        describeNodeType({NT_TEX_RGFRACTAL, PT_TEXTURE, "|Textures|Generators|Ridged fractal", "Ridged fractal texture",
                          25, 0, RidgedFractalTextureNode::create});
    // 5 pins, 0 attributes.
    static const NodeInfo texFalloffInfo =
        describeNodeType({NT_TEX_FALLOFF, PT_TEXTURE, "|Textures|Generators|Falloff map", "Falloff map", 8,
                          NODE_EVALUATES_PINS, FallofTextureNode::create});
    // 5 pins, 0 attributes.
    static const NodeInfo texDirtInfo = describeNodeType(
        {NT_TEX_DIRT, PT_TEXTURE, "|Textures|Generators|Dirt texture", "Dirt texture", 25, 0, DirtTextureNode::create});
    // 1 pin, 0 attributes.
    static const NodeInfo texRandomcolorInfo =
        describeNodeType({NT_TEX_RANDOMCOLOR, PT_TEXTURE, "|Textures|Generators|Random color texture",
                          "Random color texture", 25, 0, RandomColorTextureNode::create});
    // 8 pins, 0 attributes.
    static const NodeInfo texNoiseInfo = describeNodeType(
        {NT_TEX_NOISE, PT_TEXTURE, "|Textures|Generators|Noise", "Noise texture", 25, 0, NoiseTextureNode::create});
    // 1 pin, 0 attributes.
    static const NodeInfo texSideInfo = describeNodeType(
        {NT_TEX_SIDE, PT_TEXTURE, "|Textures|Generators|Polygon side", "Polygon side", 21, 0, SideTextureNode::create});
    // 0 pins, 0 attributes.
    static const NodeInfo texWInfo =
        describeNodeType({NT_TEX_W, PT_TEXTURE, "|Textures|W coordinate", "W coordinate", 25, 0, WTextureNode::create});
}

}  // namespace Veltra::descriptions
