// The 74 static pins of the render passes node. A pin that enables a render pass takes its id, label,
// description and group from the pass's row of the render pass table; the settings pins in between are
// described here. The array is built once, on first use, and lives for the process.
#include <vector>

#include "descriptions/DescriptionKit.h"
#include "render/passes/RenderPassTable.h"

namespace Veltra::descriptions {

namespace {

constexpr uint32_t kNever = NodePinInfo::kNeverDropped;

// A pass whose enabling pin comes from the pass table, with the pin's version window.
struct PassPinRow {
    RenderPassId pass;
    uint32_t firstVersion;
    uint32_t endVersion;
};

NodePinInfo passPin(RenderPassId pass, uint32_t firstVersion, uint32_t endVersion) {
    const RenderPassDefinition& definition = getRenderPassDefinition(pass);
    return NodePinInfo(definition.pinId, definition.name, definition.description, definition.groupName,
                       BoolPinInfo(false), NT_BOOL, firstVersion, endVersion);
}

NodePinInfo boolPin(PinId id, const char* label, const char* description, RenderPassGroupId group, bool value,
                    uint32_t firstVersion, uint32_t endVersion = kNever) {
    return NodePinInfo(id, label, description, getRenderPassGroupName(group), BoolPinInfo(value), NT_BOOL,
                       firstVersion, endVersion);
}

NodePinInfo intPin(PinId id, const char* label, const char* description, int32_t value, int32_t minValue,
                   int32_t maxValue, uint32_t firstVersion, uint32_t endVersion = kNever) {
    return NodePinInfo(id, label, description, getRenderPassGroupName(RENDER_PASS_GROUP_INFO),
                       IntPinInfo::initInt(value, minValue, maxValue, 0, minValue, maxValue), NT_INT, firstVersion,
                       endVersion);
}

// logSlider: a logarithmic slider by default.
NodePinInfo floatPin(PinId id, const char* label, const char* description, float value, float minValue,
                     float maxValue, bool logSlider, uint32_t firstVersion, uint32_t endVersion = kNever) {
    const uint32_t flags = logSlider ? (FLOAT_PIN_ALLOW_LOG | FLOAT_PIN_DEFAULT_LOG) : 0;
    return NodePinInfo(id, label, description, getRenderPassGroupName(RENDER_PASS_GROUP_INFO),
                       FloatPinInfo::initFloat(flags, value, minValue, maxValue, minValue, maxValue, 0.001f),
                       NT_FLOAT, firstVersion, endVersion);
}

std::vector<NodePinInfo> buildRenderPassesPins() {
    std::vector<NodePinInfo> pins;
    pins.reserve(74);
    pins.push_back(boolPin(P_RENDER_PASSES_RAW, "Raw",
                           "Make the beauty pass raw render passes by dividing out the color of the BxDF of the "
                           "surface hit by the camera ray.",
                           RENDER_PASS_GROUP_BEAUTY, false, 3000000));
    const PassPinRow beautyPasses[] = {
        {RENDER_PASS_EMIT, 2100000, kNever},
        {RENDER_PASS_ENVIRONMENT, 2110000, kNever},
        {RENDER_PASS_DIFFUSE, 3000000, kNever},
        {RENDER_PASS_DIFFUSE_DIRECT, 2110000, kNever},
        {RENDER_PASS_DIFFUSE_INDIRECT, 2110000, kNever},
        {RENDER_PASS_DIFFUSE_FILTER, 3000000, kNever},
        {RENDER_PASS_REFLECTION, 3000000, kNever},
        {RENDER_PASS_REFLECTION_DIRECT, 2110000, kNever},
        {RENDER_PASS_REFLECTION_INDIRECT, 2110000, kNever},
        {RENDER_PASS_REFLECTION_FILTER, 3000000, kNever},
        {RENDER_PASS_REFRACTION, 2110000, kNever},
        {RENDER_PASS_REFRACTION_FILTER, 3000000, kNever},
        {RENDER_PASS_TRANSMISSION, 2110000, kNever},
        {RENDER_PASS_TRANSMISSION_FILTER, 3000000, kNever},
        {RENDER_PASS_SSS, 2110000, kNever},
        {RENDER_PASS_POST_PROC, 2100000, kNever},
    };
    for (const PassPinRow& row : beautyPasses) pins.push_back(passPin(row.pass, row.firstVersion, row.endVersion));
    pins.push_back(boolPin(P_POST_PROC_ENVIRONMENT, "Include environment",
                           "When enabled, the environment render pass is included when doing post-processing. This "
                           "option only applies when the environment render pass and alpha channel are enabled.",
                           RENDER_PASS_GROUP_POST_PROC, false, 2210000));
    const PassPinRow layerAndLightPasses[] = {
        {RENDER_PASS_LAYER_SHADOWS, 2200000, kNever},
        {RENDER_PASS_LAYER_BLACK_SHADOWS, 2200000, kNever},
        {RENDER_PASS_LAYER_COLOR_SHADOWS, 2200000, kNever},
        {RENDER_PASS_LAYER_REFLECTIONS, 2200000, kNever},
        {RENDER_PASS_AMBIENT_LIGHT, 2210000, kNever},
        {RENDER_PASS_SUNLIGHT, 2210000, kNever},
        {RENDER_PASS_LIGHT_1, 2210000, kNever},
        {RENDER_PASS_LIGHT_2, 2210000, kNever},
        {RENDER_PASS_LIGHT_3, 2210000, kNever},
        {RENDER_PASS_LIGHT_4, 2210000, kNever},
        {RENDER_PASS_LIGHT_5, 2210000, kNever},
        {RENDER_PASS_LIGHT_6, 2210000, kNever},
        {RENDER_PASS_LIGHT_7, 2210000, kNever},
        {RENDER_PASS_LIGHT_8, 2210000, kNever},
    };
    for (const PassPinRow& row : layerAndLightPasses)
        pins.push_back(passPin(row.pass, row.firstVersion, row.endVersion));
    pins.push_back(intPin(P_RENDER_PASS_INFO_MAX_SAMPLES, "Max samples",
                          "The maximum number of samples for the info passes.", 128, 1, 1024, 2110000));
    pins.push_back(boolPin(P_DISTRUBUTED_TRACING, "Distributed ray tracing", "Enable motion blur and depth of field.",
                           RENDER_PASS_GROUP_INFO, true, 2110000));
    pins.push_back(boolPin(P_BUMP, "Bump and normal mapping",
                           "Take bump and normal mapping into account for shading normal output and wireframe "
                           "shading.",
                           RENDER_PASS_GROUP_INFO, true, 3000001));
    pins.push_back(floatPin(P_OPACITY, "Opacity threshold",
                            "Geometry with opacity higher or equal to this value is treated as totally opaque.", 1.0f,
                            0.0f, 1.0f, false, 3000000));
    pins.push_back(passPin(RENDER_PASS_GEOMETRIC_NORMAL, 2100000, kNever));
    pins.push_back(passPin(RENDER_PASS_VERTEX_NORMAL, 2100000, kNever));
    pins.push_back(passPin(RENDER_PASS_SHADING_NORMAL, 2100000, kNever));
    pins.push_back(passPin(RENDER_PASS_TANGENT_NORMAL, 3000000, kNever));
    pins.push_back(passPin(RENDER_PASS_Z_DEPTH, 2100000, kNever));
    pins.push_back(floatPin(P_Z_DEPTH_MAX, "Z-depth max", "Z-depth value mapped to white (0 is mapped to black).",
                            5.0f, 0.001f, 100000.0f, true, 2100000));
    pins.push_back(passPin(RENDER_PASS_POSITION, 2100000, kNever));
    pins.push_back(passPin(RENDER_PASS_UV_COORD, 2100000, kNever));
    pins.push_back(floatPin(P_UV_MAX, "UV max", "UV coordinate value mapped to maximum intensity.", 1.0f, 0.00001f,
                            1000.0f, true, 2100000));
    pins.push_back(intPin(P_UV_SET, "UV coordinate selection", "Determines which set of UV coordinates to use.", 1, 1,
                          3, 2200000));
    pins.push_back(passPin(RENDER_PASS_TANGENT_U, 2100000, kNever));
    pins.push_back(passPin(RENDER_PASS_MOTION_VECTOR, 2130000, kNever));
    pins.push_back(floatPin(P_MAX_SPEED, "Max speed",
                            "Speed mapped to the maximum intensity in the motion vector channel. A value of 1 means "
                            "a maximum movement of 1 screen width in the shutter interval.",
                            1.0f, 0.00001f, 10000.0f, true, 2130000));
    const PassPinRow idPasses[] = {
        {RENDER_PASS_MATERIAL_ID, 2100000, kNever},
        {RENDER_PASS_OBJECT_ID, 2100000, kNever},
        {RENDER_PASS_OBJECT_LAYER_COLOR, 3000005, kNever},
        {RENDER_PASS_BAKING_GROUP_ID, 3000000, kNever},
        {RENDER_PASS_LIGHT_PASS_ID, 2210000, kNever},
        {RENDER_PASS_RENDER_LAYER_ID, 2200000, kNever},
        {RENDER_PASS_RENDER_LAYER_MASK, 2200000, kNever},
        {RENDER_PASS_WIREFRAME, 2100000, kNever},
        {RENDER_PASS_AMBIENT_OCCLUSION, 2100000, kNever},
    };
    for (const PassPinRow& row : idPasses) pins.push_back(passPin(row.pass, row.firstVersion, row.endVersion));
    pins.push_back(floatPin(P_AO_DISTANCE, "AO distance", "Ambient occlusion distance", 3.0f, 0.01f, 1024.0f, true,
                            2100000));
    pins.push_back(boolPin(P_AO_ALPHA_SHADOWS, "AO alpha shadows",
                           "Take into account alpha maps when calculating ambient occlusion.", RENDER_PASS_GROUP_INFO,
                           false, 3000001));
    const PassPinRow materialPasses[] = {
        {RENDER_PASS_OPACITY, 3000000, kNever},
        {RENDER_PASS_ROUGHNESS, 3000001, kNever},
        {RENDER_PASS_IOR, 3000001, kNever},
        {RENDER_PASS_DIFFUSE_FILTER_INFO, 3000001, kNever},
        {RENDER_PASS_REFLECTION_FILTER_INFO, 3000001, kNever},
        {RENDER_PASS_REFRACTION_FILTER_INFO, 3000001, kNever},
        {RENDER_PASS_TRANSMISSION_FILTER_INFO, 3000001, kNever},
    };
    for (const PassPinRow& row : materialPasses) pins.push_back(passPin(row.pass, row.firstVersion, row.endVersion));

    // Settings of older scene versions.
    pins.push_back(intPin(P_RENDER_PASS_INFO_START_SAMPLES, "Start samples",
                          "The minimum number of samples we need to have rendered for the beauty passes before we're "
                          "allowed to start rendering the info passes. 0 means that we wait until all the beauty "
                          "passes are finished.",
                          0, 0, 256000, 2100000, 2200000));
    pins.push_back(intPin(P_RENDER_PASS_ENVIRONMENT_MAX_SAMPLES, "Environment max samples",
                          "Environment pass max samples per pixel.", 256, 1, 256000, 2200000, 2210000));
    pins.push_back(floatPin(P_FILTERSIZE, "Filter size", "Film splatting width (to reduce aliasing).", 1.0f, 1.0f,
                            8.0f, false, 2110000, 3000000));
    pins.push_back(intPin(P_RENDER_PASS_AO_MAX_SAMPLES, "AO max samples",
                          "Ambient Occlusion (AO) maximum samples per pixel.", 1024, 1, 256000, 2100000, 3000000));
    pins.push_back(boolPin(P_ALPHA_SHADOWS, "AO alpha shadows",
                           "Take into account alpha maps when calculating ambient occlusion.", RENDER_PASS_GROUP_INFO,
                           false, 2130000, 3000001));
    pins.push_back(boolPin(P_APPLY_TONEMAPPING, "Tonemap",
                           "When enabled, normalizes the info values and applies gamma correction. When disabled, "
                           "stores the absolute values and doesn't apply gamma correction.",
                           RENDER_PASS_GROUP_INFO, true, 2210000, 3000001));
    pins.push_back(boolPin(P_RENDER_PASS_INFO_AFTER_BEAUTY, "Info after beauty",
                           "Enable to start rendering the info passes after the beauty passes are finished. If not "
                           "enabled, the info passes are rendered in parallel with the beauty passes.",
                           RENDER_PASS_GROUP_INFO, false, 2200000, 3000001));
    return pins;
}

}  // namespace

PinArray renderPassesPins() {
    static const std::vector<NodePinInfo> pins = buildRenderPassesPins();
    return {pins.data(), static_cast<uint32_t>(pins.size())};
}

}  // namespace Veltra::descriptions
