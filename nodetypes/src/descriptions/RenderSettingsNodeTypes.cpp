// Render target and render settings node types. Each type's header row, its pins and its attributes.
#include "descriptions/DescriptionKit.h"
#include "nodetypes/nodes/CameraNodes.h"
#include "nodetypes/nodes/RenderSettingsNodes.h"

namespace Veltra::descriptions {

void registerRenderSettingsNodeTypes() {
    // 18 pins, 0 attributes.
    static const NodeInfo imagerCameraInfo =
        describeNodeType({NT_IMAGER_CAMERA, PT_IMAGER, "|Render settings|Camera imager", "Camera imager", 42, 0,
                          CameraImagerNode::create},
                         generatedPins(NT_IMAGER_CAMERA), generatedAttributes(NT_IMAGER_CAMERA));
    // 12 pins, 0 attributes.
    static const NodeInfo rendertargetInfo = describeNodeType(
        {NT_RENDERTARGET, PT_RENDERTARGET, "|Render target", "Render target", 40, 0, RenderTargetNode::create},
        generatedPins(NT_RENDERTARGET), generatedAttributes(NT_RENDERTARGET));
    // 8 pins, 0 attributes.
    static const NodeInfo postprocessingInfo =
        describeNodeType({NT_POSTPROCESSING, PT_POSTPROCESSING, "|Render settings|Post processing", "Post processing",
                          43, 0, PostprocNode::create},
                         generatedPins(NT_POSTPROCESSING), generatedAttributes(NT_POSTPROCESSING));
    // 74 pins, 0 attributes.
    static const NodeInfo renderPassesInfo =
        describeNodeType({NT_RENDER_PASSES, PT_RENDER_PASSES, "|Render settings|Render passes", "Render passes", 39, 0,
                          RenderPassesNode::create},
                         renderPassesPins(), generatedAttributes(NT_RENDER_PASSES));
    // 5 pins, 0 attributes.
    static const NodeInfo renderLayerInfo =
        describeNodeType({NT_RENDER_LAYER, PT_RENDER_LAYER, "|Render settings|Render layer", "Render layer", 38, 0,
                          RenderLayerNode::create},
                         generatedPins(NT_RENDER_LAYER), generatedAttributes(NT_RENDER_LAYER));
    // 4 pins, 0 attributes.
    static const NodeInfo animationSettingsInfo =
        describeNodeType({NT_ANIMATION_SETTINGS, PT_ANIMATION_SETTINGS, "|Render settings|Animation settings",
                          "Animation settings", 0, 0, AnimationSettingsNode::create},
                         generatedPins(NT_ANIMATION_SETTINGS), generatedAttributes(NT_ANIMATION_SETTINGS));
    // 3 pins, 0 attributes.
    static const NodeInfo filmSettingsInfo =
        describeNodeType({NT_FILM_SETTINGS, PT_FILM_SETTINGS, "|Render settings|Film settings", "Film settings", 9, 0,
                          FilmSettingsNode::create},
                         generatedPins(NT_FILM_SETTINGS), generatedAttributes(NT_FILM_SETTINGS));
}

}  // namespace Veltra::descriptions
