// Procedural texture node types. Each type's header row, its pins and its attributes.
#include "descriptions/DescriptionKit.h"
#include "nodetypes/nodes/TextureNodes.h"

namespace Veltra::descriptions {

void registerProceduralTextureNodeTypes() {
    // 9 pins, 0 attributes.
    static const NodeInfo texTurbulenceInfo =
        describeNodeType({NT_TEX_TURBULENCE, PT_TEXTURE, "|Textures|Generators|Turbulence", "Turbulence texture", 25, 0,
                          TurbulenceTextureNode::create},
                         generatedPins(NT_TEX_TURBULENCE), generatedAttributes(NT_TEX_TURBULENCE));
    // 3 pins, 0 attributes.
    static const NodeInfo texGaussianspectrumInfo =
        describeNodeType({NT_TEX_GAUSSIANSPECTRUM, PT_TEXTURE, "|Textures|Gaussian spectrum", "Gaussian spectrum", 25,
                          0, GaussianSpectrumTextureNode::create},
                         generatedPins(NT_TEX_GAUSSIANSPECTRUM), generatedAttributes(NT_TEX_GAUSSIANSPECTRUM));
    // 4 pins, 0 attributes.
    static const NodeInfo texSawwaveInfo =
        describeNodeType({NT_TEX_SAWWAVE, PT_TEXTURE, "|Textures|Generators|Saw wave", "Saw wave texture", 25, 0,
                          SawWaveTextureNode::create},
                         generatedPins(NT_TEX_SAWWAVE), generatedAttributes(NT_TEX_SAWWAVE));
    // 4 pins, 0 attributes.
    static const NodeInfo texTrianglewaveInfo =
        describeNodeType({NT_TEX_TRIANGLEWAVE, PT_TEXTURE, "|Textures|Generators|Triangle wave",
                          "Triangle wave texture", 25, 0, TriangleWaveTextureNode::create},
                         generatedPins(NT_TEX_TRIANGLEWAVE), generatedAttributes(NT_TEX_TRIANGLEWAVE));
    // 4 pins, 0 attributes.
    static const NodeInfo texSinewaveInfo =
        describeNodeType({NT_TEX_SINEWAVE, PT_TEXTURE, "|Textures|Generators|Sine wave texture", "Sine wave texture",
                          25, 0, SineWaveTextureNode::create},
                         generatedPins(NT_TEX_SINEWAVE), generatedAttributes(NT_TEX_SINEWAVE));
    // 2 pins, 0 attributes.
    static const NodeInfo texChecksInfo = describeNodeType(
        {NT_TEX_CHECKS, PT_TEXTURE, "|Textures|Generators|Checks", "Checks texture", 25, 0, ChecksTextureNode::create},
        generatedPins(NT_TEX_CHECKS), generatedAttributes(NT_TEX_CHECKS));
    // 7 pins, 0 attributes.
    static const NodeInfo texMarbleInfo = describeNodeType(
        {NT_TEX_MARBLE, PT_TEXTURE, "|Textures|Generators|Marble", "Marble texture", 25, 0, MarbleTextureNode::create},
        generatedPins(NT_TEX_MARBLE), generatedAttributes(NT_TEX_MARBLE));
    // 6 pins, 0 attributes.
    static const NodeInfo texRgfractalInfo =
        describeNodeType({NT_TEX_RGFRACTAL, PT_TEXTURE, "|Textures|Generators|Ridged fractal", "Ridged fractal texture",
                          25, 0, RidgedFractalTextureNode::create},
                         generatedPins(NT_TEX_RGFRACTAL), generatedAttributes(NT_TEX_RGFRACTAL));
    // 5 pins, 0 attributes.
    static const NodeInfo texFalloffInfo =
        describeNodeType({NT_TEX_FALLOFF, PT_TEXTURE, "|Textures|Generators|Falloff map", "Falloff map", 8,
                          NODE_EVALUATES_PINS, FallofTextureNode::create},
                         generatedPins(NT_TEX_FALLOFF), generatedAttributes(NT_TEX_FALLOFF));
    // 5 pins, 0 attributes.
    static const NodeInfo texDirtInfo = describeNodeType(
        {NT_TEX_DIRT, PT_TEXTURE, "|Textures|Generators|Dirt texture", "Dirt texture", 25, 0, DirtTextureNode::create},
        generatedPins(NT_TEX_DIRT), generatedAttributes(NT_TEX_DIRT));
    // 1 pin, 0 attributes.
    static const NodeInfo texRandomcolorInfo =
        describeNodeType({NT_TEX_RANDOMCOLOR, PT_TEXTURE, "|Textures|Generators|Random color texture",
                          "Random color texture", 25, 0, RandomColorTextureNode::create},
                         generatedPins(NT_TEX_RANDOMCOLOR), generatedAttributes(NT_TEX_RANDOMCOLOR));
    // 8 pins, 0 attributes.
    static const NodeInfo texNoiseInfo = describeNodeType(
        {NT_TEX_NOISE, PT_TEXTURE, "|Textures|Generators|Noise", "Noise texture", 25, 0, NoiseTextureNode::create},
        generatedPins(NT_TEX_NOISE), generatedAttributes(NT_TEX_NOISE));
    // 1 pin, 0 attributes.
    static const NodeInfo texSideInfo = describeNodeType(
        {NT_TEX_SIDE, PT_TEXTURE, "|Textures|Generators|Polygon side", "Polygon side", 21, 0, SideTextureNode::create},
        generatedPins(NT_TEX_SIDE), generatedAttributes(NT_TEX_SIDE));
    // 0 pins, 0 attributes.
    static const NodeInfo texWInfo =
        describeNodeType({NT_TEX_W, PT_TEXTURE, "|Textures|W coordinate", "W coordinate", 25, 0, WTextureNode::create},
                         generatedPins(NT_TEX_W), generatedAttributes(NT_TEX_W));
}

}  // namespace Veltra::descriptions
