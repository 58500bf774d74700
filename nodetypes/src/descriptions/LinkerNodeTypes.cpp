// The input and output linker types: for each of 26 pin types an input linker (20000 + pin type) and an
// output linker (30000 + pin type), each with one P_INPUT pin of that type labelled with the linker's name.
#include <deque>
#include <iterator>
#include <vector>

#include "descriptions/DescriptionKit.h"
#include "nodetypes/nodes/LinkerNodes.h"

namespace Veltra::descriptions {

namespace {

struct LinkerPair {
    NodePinType pinType;
    NodeType inputType;
    const char* inputName;
    const char* inputCategory;
    NodeType outputType;
    const char* outputName;
    const char* outputCategory;
    int32_t iconId;
};

}  // namespace

void registerLinkerNodeTypes() {
    static const LinkerPair pairs[] = {
        {PT_ANIMATION_SETTINGS, NT_IN_ANIMATION_SETTINGS, "Animation settings in", "|Input|Animation settings in",
         NT_OUT_ANIMATION_SETTINGS, "Animation settings out", "|Output|Animation settings out", 77},
        {PT_BOOL, NT_IN_BOOL, "Bool in", "|Input|Bool in", NT_OUT_BOOL, "Bool out", "|Output|Bool out", 78},
        {PT_CAMERA, NT_IN_CAMERA, "Camera in", "|Input|Camera in", NT_OUT_CAMERA, "Camera out", "|Output|Camera out",
         79},
        {PT_DISPLACEMENT, NT_IN_DISPLACEMENT, "Displacement in", "|Input|Displacement in", NT_OUT_DISPLACEMENT,
         "Displacement out", "|Output|Displacement out", 81},
        {PT_EMISSION, NT_IN_EMISSION, "Emission in", "|Input|Emission in", NT_OUT_EMISSION, "Emission out",
         "|Output|Emission out", 82},
        {PT_ENUM, NT_IN_ENUM, "Enum in", "|Input|Enum in", NT_OUT_ENUM, "Enum out", "|Output|Enum out", 83},
        {PT_ENVIRONMENT, NT_IN_ENVIRONMENT, "Environment in", "|Input|Environment in", NT_OUT_ENVIRONMENT,
         "Environment out", "|Output|Environment out", 84},
        {PT_FILM_SETTINGS, NT_IN_FILM_SETTINGS, "Film settings in", "|Input|Film settings in", NT_OUT_FILM_SETTINGS,
         "Film settings out", "|Output|Film settings out", 85},
        {PT_FLOAT, NT_IN_FLOAT, "Float in", "|Input|Float in", NT_OUT_FLOAT, "Float out", "|Output|Float out", 86},
        {PT_GEOMETRY, NT_IN_GEOMETRY, "Geometry in", "|Input|Geometry in", NT_OUT_GEOMETRY, "Geometry out",
         "|Output|Geometry out", 87},
        {PT_IMAGER, NT_IN_IMAGER, "Imager in", "|Input|Imager in", NT_OUT_IMAGER, "Imager out", "|Output|Imager out",
         88},
        {PT_INT, NT_IN_INT, "Int in", "|Input|Int in", NT_OUT_INT, "Int out", "|Output|Int out", 89},
        {PT_KERNEL, NT_IN_KERNEL, "Kernel in", "|Input|Kernel in", NT_OUT_KERNEL, "Kernel out", "|Output|Kernel out",
         90},
        {PT_MATERIAL, NT_IN_MATERIAL, "Material in", "|Input|Material in", NT_OUT_MATERIAL, "Material out",
         "|Output|Material out", 91},
        {PT_MEDIUM, NT_IN_MEDIUM, "Medium in", "|Input|Medium in", NT_OUT_MEDIUM, "Medium out", "|Output|Medium out",
         92},
        {PT_OBJECTLAYER, NT_IN_OBJECTLAYER, "Object layer in", "|Input|Object layer in", NT_OUT_OBJECTLAYER,
         "Object layer out", "|Output|Object layer out", 93},
        {PT_PHASEFUNCTION, NT_IN_PHASEFUNCTION, "Phase function in", "|Input|Phase function in", NT_OUT_PHASEFUNCTION,
         "Phase function out", "|Output|Phase function out", 94},
        {PT_POSTPROCESSING, NT_IN_POSTPROCESSING, "Post processing in", "|Input|Post processing in",
         NT_OUT_POSTPROCESSING, "Post processing out", "|Output|Post processing out", 95},
        {PT_PROJECTION, NT_IN_PROJECTION, "Projection in", "|Input|Projection in", NT_OUT_PROJECTION, "Projection out",
         "|Output|Projection out", 26},
        {PT_RENDER_LAYER, NT_IN_RENDER_LAYER, "Render layer in", "|Input|Render layer in", NT_OUT_RENDER_LAYER,
         "Render layer out", "|Output|Render layer out", 96},
        {PT_RENDER_PASSES, NT_IN_RENDER_PASSES, "Render passes in", "|Input|Render passes in", NT_OUT_RENDER_PASSES,
         "Render passes out", "|Output|Render passes out", 97},
        {PT_RENDERTARGET, NT_IN_RENDERTARGET, "Render target in", "|Input|Render target in", NT_OUT_RENDERTARGET,
         "Render target out", "|Output|Render target out", 98},
        {PT_STRING, NT_IN_STRING, "String in", "|Input|String in", NT_OUT_STRING, "String out", "|Output|String out",
         99},
        {PT_TEXTURE, NT_IN_TEXTURE, "Texture in", "|Input|Texture in", NT_OUT_TEXTURE, "Texture out",
         "|Output|Texture out", 100},
        {PT_TRANSFORM, NT_IN_TRANSFORM, "Transform in", "|Input|Transform in", NT_OUT_TRANSFORM, "Transform out",
         "|Output|Transform out", 101},
        {PT_VOLUME_RAMP, NT_IN_VOLUME_RAMP, "Volume ramp in", "|Input|Volume ramp in", NT_OUT_VOLUME_RAMP,
         "Volume ramp out", "|Output|Volume ramp out", 92},
    };
    // One pin per linker; both containers keep their elements in place, so the descriptions may refer to them.
    static std::vector<NodePinInfo> linkerPins;
    static std::deque<NodeInfo> linkerInfos;
    if (!linkerInfos.empty()) return;
    linkerPins.reserve(2 * std::size(pairs));
    for (const LinkerPair& pair : pairs) {
        linkerPins.emplace_back(P_INPUT, pair.pinType, pair.inputName, "", "", NT_UNKNOWN);
        linkerInfos.emplace_back(pair.inputType, pair.pinType, pair.inputCategory, pair.inputName, pair.iconId,
                                 NODE_INPUT_LINKER, createLinkerNode, &linkerPins.back(), 1, nullptr, 0);
        linkerPins.emplace_back(P_INPUT, pair.pinType, pair.outputName, "", "", NT_UNKNOWN);
        linkerInfos.emplace_back(pair.outputType, pair.pinType, pair.outputCategory, pair.outputName, pair.iconId,
                                 NODE_OUTPUT_LINKER, createLinkerNode, &linkerPins.back(), 1, nullptr, 0);
    }
}

}  // namespace Veltra::descriptions
