// Texture mapping, image, constant, projection and transform node types. Each type's header row, its pins and its
// attributes.
#include <vector>

#include "descriptions/DescriptionKit.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/descriptions/PinTemplates.h"
#include "nodetypes/nodes/TextureNodes.h"
#include "nodetypes/nodes/TransformNodes.h"

namespace Veltra::descriptions {

void registerTextureMappingNodeTypes() {
    // The RGB, alpha and greyscale image textures share one pin array and one attribute list: their own three
    // (generated) attributes, then the image data.
    static const std::vector<AttributeInfo> imageAttributes =
        concatenated(generatedAttributes(NT_TEX_IMAGE), {&imageDataAttributeInfos()});
    // 4 pins, 0 attributes.
    static const NodeInfo transform3dInfo =
        describeNodeType({NT_TRANSFORM_3D, PT_TRANSFORM, "|Transforms|3D transformation", "3D transformation", 47,
                          NODE_EVALUATES_PINS, Transform3dNode::create},
                         generatedPins(NT_TRANSFORM_3D), generatedAttributes(NT_TRANSFORM_3D));
    // 1 pin, 0 attributes.
    static const NodeInfo transformScaleInfo = describeNodeType(
        {NT_TRANSFORM_SCALE, PT_TRANSFORM, "|Transforms|3D scale", "Scale", 47, NODE_EVALUATES_PINS, ScaleNode::create},
        generatedPins(NT_TRANSFORM_SCALE), generatedAttributes(NT_TRANSFORM_SCALE));
    // 2 pins, 0 attributes.
    static const NodeInfo transformRotationInfo =
        describeNodeType({NT_TRANSFORM_ROTATION, PT_TRANSFORM, "|Transforms|3D rotation", "Rotation", 47,
                          NODE_EVALUATES_PINS, RotationNode::create},
                         generatedPins(NT_TRANSFORM_ROTATION), generatedAttributes(NT_TRANSFORM_ROTATION));
    // 0 pins, 1 attribute.
    static const NodeInfo texFloatInfo =
        describeNodeType({NT_TEX_FLOAT, PT_TEXTURE, "|Textures|Greyscale color", "Greyscale color", 12,
                          NODE_TAKES_PIN_DEFAULT, FloatTextureNode::create},
                         generatedPins(NT_TEX_FLOAT), generatedAttributes(NT_TEX_FLOAT));
    // 0 pins, 1 attribute.
    static const NodeInfo texRgbInfo = describeNodeType({NT_TEX_RGB, PT_TEXTURE, "|Textures|RGB color", "RGB color", 25,
                                                         NODE_TAKES_PIN_DEFAULT, RgbTextureNode::create},
                                                        generatedPins(NT_TEX_RGB), generatedAttributes(NT_TEX_RGB));
    // 7 pins, a merged table of attributes.
    static const NodeInfo texImageInfo = describeNodeType(
        {NT_TEX_IMAGE, PT_TEXTURE, "|Textures|RGB image", "RGB image", 15, 0, ImageTextureNode::create},
        generatedPins(NT_TEX_IMAGE), attributes(imageAttributes));
    // 7 pins, a merged table of attributes.
    static const NodeInfo texAlphaimageInfo = describeNodeType(
        {NT_TEX_ALPHAIMAGE, PT_TEXTURE, "|Textures|Alpha image", "Alpha image", 2, 0, ImageTextureNode::create},
        generatedPins(NT_TEX_ALPHAIMAGE), attributes(imageAttributes));
    // 7 pins, a merged table of attributes.
    static const NodeInfo texFloatimageInfo =
        describeNodeType({NT_TEX_FLOATIMAGE, PT_TEXTURE, "|Textures|Greyscale image", "Greyscale image", 10, 0,
                          ImageTextureNode::create},
                         generatedPins(NT_TEX_FLOATIMAGE), attributes(imageAttributes));
    // 3 pins, 0 attributes.
    static const NodeInfo texMixInfo = describeNodeType(
        {NT_TEX_MIX, PT_TEXTURE, "|Textures|Mappings|Mix texture", "Mix texture", 18, 0, MixTextureNode::create},
        generatedPins(NT_TEX_MIX), generatedAttributes(NT_TEX_MIX));
    // 2 pins, 0 attributes.
    static const NodeInfo texMultiplyInfo =
        describeNodeType({NT_TEX_MULTIPLY, PT_TEXTURE, "|Textures|Mappings|Multiply texture", "Multiply texture", 25, 0,
                          MultiplyTextureNode::create},
                         generatedPins(NT_TEX_MULTIPLY), generatedAttributes(NT_TEX_MULTIPLY));
    // 3 pins, 0 attributes.
    static const NodeInfo texCosinemixInfo =
        describeNodeType({NT_TEX_COSINEMIX, PT_TEXTURE, "|Textures|Mappings|Cosine mix texture", "Cosine mix texture",
                          25, 0, CosineMixTextureNode::create},
                         generatedPins(NT_TEX_COSINEMIX), generatedAttributes(NT_TEX_COSINEMIX));
    // 3 pins, 0 attributes.
    static const NodeInfo texClampInfo =
        describeNodeType({NT_TEX_CLAMP, PT_TEXTURE, "|Textures|Mappings|Clamp texture", "Clamp texture", 25, 0,
                          ClampTextureNode::create},
                         generatedPins(NT_TEX_CLAMP), generatedAttributes(NT_TEX_CLAMP));
    // 1 pin, 0 attributes.
    static const NodeInfo texInvertInfo = describeNodeType(
        {NT_TEX_INVERT, PT_TEXTURE, "|Textures|Mappings|Invert", "Invert texture", 25, 0, InvertTextureNode::create},
        generatedPins(NT_TEX_INVERT), generatedAttributes(NT_TEX_INVERT));
    // 5 pins, 1 attribute.
    static const NodeInfo texGradientInfo =
        describeNodeType({NT_TEX_GRADIENT, PT_TEXTURE, "|Textures|Mappings|Gradient", "Gradient", 14,
                          NODE_EVALUATES_PINS, GradientTextureNode::create},
                         generatedPins(NT_TEX_GRADIENT), generatedAttributes(NT_TEX_GRADIENT));
    // 9 pins, 0 attributes.
    static const NodeInfo texColorcorrectionInfo =
        describeNodeType({NT_TEX_COLORCORRECTION, PT_TEXTURE, "|Textures|Mappings|Color correction", "Color correction",
                          4, NODE_EVALUATES_PINS, ColorCorrectTextureNode::create},
                         generatedPins(NT_TEX_COLORCORRECTION), generatedAttributes(NT_TEX_COLORCORRECTION));
    // 3 pins, 0 attributes.
    static const NodeInfo transform2dInfo =
        describeNodeType({NT_TRANSFORM_2D, PT_TRANSFORM, "|Transforms|2D transformation", "2D transformation", 47,
                          NODE_EVALUATES_PINS, Transform2dNode::create},
                         generatedPins(NT_TRANSFORM_2D), generatedAttributes(NT_TRANSFORM_2D));
    // 0 pins, 5 attributes.
    static const NodeInfo transformValueInfo =
        describeNodeType({NT_TRANSFORM_VALUE, PT_TRANSFORM, "|Transforms|Transform value", "Transform value", 47, 0,
                          TransformValueNode::create},
                         generatedPins(NT_TRANSFORM_VALUE), generatedAttributes(NT_TRANSFORM_VALUE));
    // 2 pins, 0 attributes.
    static const NodeInfo projCylindricalInfo = describeNodeType(
        {NT_PROJ_CYLINDRICAL, PT_PROJECTION, "|Projection|Cylindrical", "Cylindrical", 26, 0, ProjectionNode::create},
        generatedPins(NT_PROJ_CYLINDRICAL), generatedAttributes(NT_PROJ_CYLINDRICAL));
    // 2 pins, 0 attributes.
    static const NodeInfo projLinearInfo = describeNodeType(
        {NT_PROJ_LINEAR, PT_PROJECTION, "|Projection|XYZ to UVW", "XYZ to UVW", 26, 0, ProjectionNode::create},
        generatedPins(NT_PROJ_LINEAR), generatedAttributes(NT_PROJ_LINEAR));
    // 2 pins, 0 attributes.
    static const NodeInfo projPerspectiveInfo = describeNodeType(
        {NT_PROJ_PERSPECTIVE, PT_PROJECTION, "|Projection|Perspective", "Perspective", 26, 0, ProjectionNode::create},
        generatedPins(NT_PROJ_PERSPECTIVE), generatedAttributes(NT_PROJ_PERSPECTIVE));
    // 2 pins, 0 attributes.
    static const NodeInfo projSphericalInfo = describeNodeType(
        {NT_PROJ_SPHERICAL, PT_PROJECTION, "|Projection|Spherical", "Spherical", 26, 0, ProjectionNode::create},
        generatedPins(NT_PROJ_SPHERICAL), generatedAttributes(NT_PROJ_SPHERICAL));
    // 1 pin, 0 attributes.
    static const NodeInfo projUvwInfo = describeNodeType(
        {NT_PROJ_UVW, PT_PROJECTION, "|Projection|Mesh UV", "Mesh UV projection", 26, 0, UvwProjectionNode::create},
        generatedPins(NT_PROJ_UVW), generatedAttributes(NT_PROJ_UVW));
    // 2 pins, 0 attributes.
    static const NodeInfo projBoxInfo =
        describeNodeType({NT_PROJ_BOX, PT_PROJECTION, "|Projection|Box", "Box", 26, 0, ProjectionNode::create},
                         generatedPins(NT_PROJ_BOX), generatedAttributes(NT_PROJ_BOX));
}

}  // namespace Veltra::descriptions
