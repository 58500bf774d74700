// The name tables of the older XML scene documents.
#include "files/LegacyNames.h"

#include <algorithm>
#include <array>
#include <utility>

#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeItem.h"

namespace Veltra {

namespace {

// Translates the names and numbers of older XML scenes into pin types, node types, pin ids and
// attribute types. The functions at the end only search constant tables and keep no state, so they
// can be called in any order. A name or pin position without an entry gives an unknown constant or
// false, and the scene reader decides what that means. For a NodePin element the reader asks
// legacyPinIdAt first and turns to legacyDynamicPinType only when that yields P_UNKNOWN.
struct PinTypeName {
    std::string_view name;
    NodePinType type;
};

// The reader also looks up the first part of linker type names here: "texture output" is cut to
// "texture" and gives PT_TEXTURE. The table is scanned from the front, so its order is free.
constexpr PinTypeName kPinTypeNames[] = {
    {"bool", PT_BOOL},
    {"float", PT_FLOAT},
    {"int", PT_INT},
    {"transform", PT_TRANSFORM},
    {"texture", PT_TEXTURE},
    {"emission", PT_EMISSION},
    {"material", PT_MATERIAL},
    {"camera", PT_CAMERA},
    {"environment", PT_ENVIRONMENT},
    {"imager", PT_IMAGER},
    {"kernel", PT_KERNEL},
    {"geometry", PT_GEOMETRY},
    {"medium", PT_MEDIUM},
    {"phasefunction", PT_PHASEFUNCTION},
    {"postprocessing", PT_POSTPROCESSING},
    {"rendertarget", PT_RENDERTARGET},
};

struct NodeTypeName {
    std::string_view name;
    NodeType type;
};

// Must stay sorted by byte value, because legacyNodeTypeFromName searches it by halving and would
// miss a misplaced name. Upper case sorts before lower case, which puts "RGBspectrum" first, and
// digits sort before letters, which puts "float3daylightsystem" before "floatimage". Names may
// share a type: "float", "float2" and "float3" all give NT_FLOAT, and the parameter name later
// tells how many numbers the value has.
constexpr NodeTypeName kNodeTypeNames[] = {
    {"RGBspectrum", NT_TEX_RGB},
    {"absorption", NT_MED_ABSORPTION},
    {"alphaimage", NT_TEX_ALPHAIMAGE},
    {"blackbody", NT_EMIS_BLACKBODY},
    {"bool", NT_BOOL},
    {"camera", NT_IMAGER_CAMERA},
    {"camera response", NT_ENUM},
    {"checks", NT_TEX_CHECKS},
    {"clamptexture", NT_TEX_CLAMP},
    {"color correction", NT_TEX_COLORCORRECTION},
    {"cosinemix", NT_TEX_COSINEMIX},
    {"daylight", NT_ENV_DAYLIGHT},
    {"deep_channel_kernel", NT_KERN_INFO},
    {"diffuse", NT_MAT_DIFFUSE},
    {"directlighting", NT_KERN_DIRECTLIGHTING},
    {"dirt map", NT_TEX_DIRT},
    {"falloff map", NT_TEX_FALLOFF},
    {"float", NT_FLOAT},
    {"float2", NT_FLOAT},
    {"float3", NT_FLOAT},
    {"float3daylightsystem", NT_SUN_DIRECTION},
    {"floatimage", NT_TEX_FLOATIMAGE},
    {"floattexture", NT_TEX_FLOAT},
    {"gaussianspectrum", NT_TEX_GAUSSIANSPECTRUM},
    {"geometrygroup", NT_GEO_GROUP},
    {"glossy", NT_MAT_GLOSSY},
    {"gradient", NT_TEX_GRADIENT},
    {"image", NT_TEX_IMAGE},
    {"int", NT_INT},
    {"int2", NT_INT},
    {"int2resolution", NT_IMAGE_RESOLUTION},
    {"invert", NT_TEX_INVERT},
    {"list int", NT_ENUM},
    {"marble", NT_TEX_MARBLE},
    {"material map", NT_MAT_MAP},
    {"material mix", NT_MAT_MIX},
    {"mesh", NT_GEO_MESH},
    {"mix", NT_TEX_MIX},
    {"multiply", NT_TEX_MULTIPLY},
    {"note", NT_ANNOTATION},
    {"object map", NT_OBJECTLAYER_MAP},
    {"panoramic", NT_CAM_PANORAMIC},
    {"pathtracing", NT_KERN_PATHTRACING},
    {"placement", NT_GEO_PLACEMENT},
    {"pmc", NT_KERN_PMC},
    {"portal", NT_MAT_PORTAL},
    {"post-processing", NT_POSTPROCESSING},
    {"rendertarget", NT_RENDERTARGET},
    {"ridgedfractal", NT_TEX_RGFRACTAL},
    {"rotation", NT_TRANSFORM_ROTATION},
    {"sawwave", NT_TEX_SAWWAVE},
    {"scale", NT_TRANSFORM_SCALE},
    {"scatter", NT_GEO_SCATTER},
    {"scattering", NT_MED_SCATTERING},
    {"schlick", NT_PHASE_SCHLICK},
    {"sinewave", NT_TEX_SINEWAVE},
    {"specular", NT_MAT_SPECULAR},
    {"texture emission", NT_EMIS_TEXTURE},
    {"texture environment", NT_ENV_TEXTURE},
    {"thinlens", NT_CAM_THINLENS},
    {"transform", NT_TRANSFORM_3D},
    {"transform2d", NT_TRANSFORM_3D},
    {"trianglewave", NT_TEX_TRIANGLEWAVE},
    {"turbulence", NT_TEX_TURBULENCE},
};

struct LinkerNumbers {
    uint32_t input;
    uint32_t output;
    NodePinType type;
};

// The two numbers of a type have no fixed distance, 20000 going with 30001 but 20002 with 30004,
// so the type has to be looked up and can't be computed from the number.
constexpr LinkerNumbers kLinkerNumbers[] = {
    {20000, 30001, PT_TEXTURE},        {20001, 30002, PT_FLOAT},          {20002, 30004, PT_INT},
    {20003, 30005, PT_BOOL},           {20004, 30014, PT_TRANSFORM},      {20005, 30010, PT_MATERIAL},
    {20006, 30015, PT_EMISSION},       {20007, 30006, PT_CAMERA},         {20008, 30008, PT_ENVIRONMENT},
    {20009, 30009, PT_IMAGER},         {20010, 30007, PT_KERNEL},         {20011, 30003, PT_GEOMETRY},
    {20012, 30016, PT_MEDIUM},         {20013, 30017, PT_PHASEFUNCTION},  {20014, 30018, PT_POSTPROCESSING},
};

// The initializer_list only refers to its elements. They live as long as the table because the
// lists are written directly in the initializer of a static array; an entry filled inside a
// function would be left pointing at dead storage.
struct PinOrder {
    NodeType type;
    std::initializer_list<PinId> pins;
};

// The place in a list is the old pin number, so entries must not be reordered or closed up.
// P_UNKNOWN at the front of NT_MED_ABSORPTION keeps P_ABSORPTION at 1 and P_SCALE at 2. The lists
// hold fixed pins only; pins beyond them are the concern of legacyDynamicPinType.
const PinOrder kPinOrders[] = {
    {NT_MAT_MAP, {P_GEOMETRY}},
    {NT_GEO_PLACEMENT, {P_TRANSFORM, P_GEOMETRY}},
    {NT_GEO_SCATTER, {P_GEOMETRY}},
    {NT_CAM_THINLENS,
     {P_FOV, P_APERTURE, P_POSITION, P_TARGET, P_UP, P_STEREO, P_STEREO_DIST, P_LEFT_FILTER, P_RIGHT_FILTER,
      P_LENS_SHIFT, P_FOCAL_DEPTH, P_AUTOFOCUS, P_NEAR_CLIP_DEPTH, P_ORTHOGRAPHIC, P_SCALE, P_APERTURE_EDGE,
      P_DISTORTION}},
    {NT_ENV_DAYLIGHT,
     {P_SUN_DIR, P_TURBIDITY, P_POWER, P_NORTHOFFSET, P_MODEL, P_SKY_COLOR, P_SUNSET_COLOR, P_SUN_SIZE}},
    {NT_IMAGER_CAMERA,
     {P_EXPOSURE, P_FSTOP, P_ISO, P_GAMMA, P_RESPONSE, P_VIGNETTING, P_SATURATION, P_HOTPIXEL_REMOVAL,
      P_PREMULTIPLIED_ALPHA, P_MIN_DISPLAY_SAMPLES, P_DITHERING, P_SATURATE_TO_WHITE, P_WHITE_BALANCE}},
    {NT_MAT_GLOSSY,
     {P_DIFFUSE, P_SPECULAR, P_ROUGHNESS, P_FILM_WIDTH, P_FILM_INDEX, P_BUMP, P_NORMAL, P_OPACITY, P_SMOOTH,
      P_INDEX}},
    {NT_MAT_DIFFUSE,
     {P_DIFFUSE, P_TRANSMISSION, P_BUMP, P_NORMAL, P_OPACITY, P_SMOOTH, P_EMISSION, P_MEDIUM, P_MATTE}},
    {NT_MAT_SPECULAR,
     {P_REFLECTION, P_TRANSMISSION, P_INDEX, P_FILM_WIDTH, P_FILM_INDEX, P_BUMP, P_NORMAL, P_OPACITY, P_SMOOTH,
      P_ROUGHNESS, P_DISPERSION_COEFFICIENT_B, P_MEDIUM, P_FAKE_SHADOWS}},
    {NT_MAT_MIX, {P_AMOUNT, P_MATERIAL1, P_MATERIAL2}},
    {NT_MAT_PORTAL, {P_ENABLED}},
    {NT_TEX_TURBULENCE, {P_POWER, P_OFFSET, P_OCTAVES, P_OMEGA, P_TRANSFORM}},
    {NT_KERN_PMC,
     {P_MAX_DEPTH, P_RR_PROB, P_RAY_EPSILON, P_EXPLORATION_STRENGTH, P_DIRECT_LIGHT_IMPORTANCE, P_MAX_REJECTS,
      P_MAX_SAMPLES, P_FILTERSIZE, P_ALPHA_SHADOWS, P_ALPHA_CHANNEL, P_KEEP_ENVIRONMENT, P_CAUSTIC_BLUR,
      P_PARALLELISM}},
    {NT_KERN_DIRECTLIGHTING,
     {P_SPECULAR_DEPTH, P_GLOSSY_DEPTH, P_AO_DISTANCE, P_RAY_EPSILON, P_MAX_SAMPLES, P_FILTERSIZE,
      P_ALPHA_CHANNEL, P_KEEP_ENVIRONMENT, P_ALPHA_SHADOWS, P_GI_MODE, P_DIFFUSE_DEPTH, P_RR_PROB}},
    {NT_KERN_PATHTRACING,
     {P_MAX_DEPTH, P_RR_PROB, P_RAY_EPSILON, P_MAX_SAMPLES, P_FILTERSIZE, P_ALPHA_SHADOWS, P_ALPHA_CHANNEL,
      P_KEEP_ENVIRONMENT, P_CAUSTIC_BLUR}},
    {NT_KERN_INFO,
     {P_INFOCHANNELS_TYPE, P_MAX_SAMPLES, P_FILTERSIZE, P_Z_DEPTH_MAX, P_ALPHA_CHANNEL, P_RAY_EPSILON, P_UV_MAX}},
    {NT_TRANSFORM_3D, {P_ROTATION, P_SCALE, P_TRANSLATION}},
    {NT_TRANSFORM_SCALE, {P_SCALE}},
    {NT_TRANSFORM_ROTATION, {P_ROTATION}},
    {NT_SUN_DIRECTION, {P_LONGITUDE, P_LATITUDE, P_DAY, P_MONTH, P_GMT_OFFSET, P_HOUR}},
    {NT_TEX_GAUSSIANSPECTRUM, {P_WAVELENGTH, P_WIDTH, P_POWER}},
    {NT_TEX_IMAGE, {P_POWER, P_GAMMA, P_SCALE, P_INVERT}},
    {NT_TEX_ALPHAIMAGE, {P_POWER, P_GAMMA, P_SCALE, P_INVERT}},
    {NT_TEX_FLOATIMAGE, {P_POWER, P_GAMMA, P_SCALE, P_INVERT}},
    {NT_ENV_TEXTURE, {P_TEXTURE, P_POWER, P_ROTATION, P_IMPORTANCE_SAMPLING}},
    {NT_TEX_MIX, {P_AMOUNT, P_TEXTURE1, P_TEXTURE2}},
    {NT_TEX_MULTIPLY, {P_TEXTURE1, P_TEXTURE2}},
    {NT_TEX_COSINEMIX, {P_AMOUNT, P_TEXTURE1, P_TEXTURE2}},
    {NT_TEX_CLAMP, {P_INPUT, P_MIN, P_MAX}},
    {NT_TEX_SAWWAVE, {P_OFFSET, P_CIRCULAR, P_TRANSFORM}},
    {NT_TEX_TRIANGLEWAVE, {P_OFFSET, P_CIRCULAR, P_TRANSFORM}},
    {NT_TEX_SINEWAVE, {P_OFFSET, P_CIRCULAR, P_TRANSFORM}},
    {NT_TEX_CHECKS, {P_TRANSFORM}},
    {NT_TEX_INVERT, {P_TEXTURE}},
    {NT_TEX_MARBLE, {P_POWER, P_OFFSET, P_OCTAVES, P_OMEGA, P_VARIANCE, P_TRANSFORM}},
    {NT_TEX_RGFRACTAL, {P_POWER, P_OFFSET, P_OCTAVES, P_LACUNARITY, P_TRANSFORM}},
    {NT_TEX_GRADIENT, {P_INPUT, P_SMOOTH, P_MIN, P_MAX}},
    {NT_TEX_FALLOFF, {P_NORMAL, P_GRAZING, P_FALLOFF}},
    {NT_TEX_COLORCORRECTION, {P_TEXTURE, P_INVERT, P_BRIGHTNESS, P_BRIGHTNESS_SCALE, P_BLACK_LEVEL, P_GAMMA}},
    {NT_EMIS_BLACKBODY,
     {P_TEMPERATURE, P_POWER, P_NORMALIZE, P_DISTRIBUTION, P_TEX_OR_EFF, P_ORIENTATION, P_SAMPLING_RATE}},
    {NT_EMIS_TEXTURE, {P_TEX_OR_EFF, P_POWER, P_DISTRIBUTION, P_ORIENTATION, P_SAMPLING_RATE}},
    {NT_RENDERTARGET, {P_CAMERA, P_RESOLUTION, P_ENVIRONMENT, P_IMAGER, P_KERNEL, P_MESH, P_POST_PROCESSING}},
    {NT_MED_ABSORPTION, {P_UNKNOWN, P_ABSORPTION, P_SCALE}},
    {NT_MED_SCATTERING, {P_ABSORPTION, P_SCATTERING, P_PHASE, P_EMISSION, P_SCALE}},
    {NT_PHASE_SCHLICK, {P_SCATTERING_DIRECTION}},
    {NT_POSTPROCESSING,
     {P_ON_OFF, P_BLOOM_POWER, P_GLARE_POWER, P_GLARE_RAY_AMOUNT, P_GLARE_ANGLE, P_GLARE_BLUR,
      P_SPECTRAL_INTENSITY, P_SPECTRAL_SHIFT}},
    {NT_CAM_PANORAMIC, {P_CAMERA_MODE, P_FOVX, P_FOVY, P_POSITION, P_TARGET, P_UP, P_NEAR_CLIP_DEPTH}},
    {NT_TEX_DIRT, {P_STRENGTH, P_DETAILS, P_RADIUS, P_INVERT_NORMAL}},
};

// An entry applies to either of two node types. Where only one type is meant, as for NT_TEX_RGB
// and NT_ENUM, both fields repeat it.
struct ValueParameter {
    NodeType first;
    NodeType second;
    std::string_view name;
    AttributeType type;
};

constexpr ValueParameter kValueParameters[] = {
    {NT_FLOAT, NT_SUN_DIRECTION, "value", AT_FLOAT},
    {NT_FLOAT, NT_SUN_DIRECTION, "valuexy", AT_FLOAT2},
    {NT_FLOAT, NT_SUN_DIRECTION, "valuexyz", AT_FLOAT3},
    {NT_INT, NT_IMAGE_RESOLUTION, "value", AT_INT},
    {NT_INT, NT_IMAGE_RESOLUTION, "valuexy", AT_INT2},
    {NT_INT, NT_IMAGE_RESOLUTION, "valuexyz", AT_INT3},
    {NT_TEX_RGB, NT_TEX_RGB, "rgbvalue", AT_FLOAT3},
    {NT_ENUM, NT_ENUM, "currentcurveid", AT_INT},
};

}  // namespace

// Compares the whole name including case, so "Texture" gives PT_UNKNOWN.
NodePinType legacyPinTypeFromName(std::string_view name) {
    for (const PinTypeName& entry : kPinTypeNames)
        if (entry.name == name) return entry.type;
    return PT_UNKNOWN;
}

NodeType legacyNodeTypeFromName(std::string_view name) {
    const auto* end = std::end(kNodeTypeNames);
    const auto* it = std::lower_bound(std::begin(kNodeTypeNames), end, name,
                                      [](const NodeTypeName& entry, std::string_view n) { return entry.name < n; });
    // The search stops at the first name not less than the one sought, which may be the end or a
    // different name. For "float4" it stops at "floatimage", and only the comparison turns that
    // into NT_UNKNOWN.
    return it != end && it->name == name ? it->type : NT_UNKNOWN;
}

// Accepts the number of an input or an output linker alike: 20007 and 30006 both give PT_CAMERA.
// From 20000 up, a number in neither column gives PT_UNKNOWN.
NodePinType pinTypeFromLegacyLinkerType(uint32_t number) {
    // Smaller numbers are taken as pin type values already and are cast without a range check. The
    // reader's createLinker asks the registry for the resulting node type before it creates
    // anything.
    if (number < 20000) return static_cast<NodePinType>(number);
    for (const LinkerNumbers& entry : kLinkerNumbers)
        if (entry.input == number || entry.output == number) return entry.type;
    return PT_UNKNOWN;
}

// Finds the attribute behind an old value parameter. The two outputs are written only when the
// result is true; the reader relies on this, since after false it keeps its AT_UNKNOWN and looks
// the parameter up by its own name.
bool legacyValueAttribute(const NodeItem& item, std::string_view parameterName, uint32_t& attributeIndex,
                          AttributeType& attributeType) {
    if (!item.isNode()) return false;
    const NodeType type = const_cast<NodeItem&>(item).asNode().type();
    for (const ValueParameter& entry : kValueParameters) {
        // Node type and parameter name must both match, as the name alone is ambiguous: "value" is
        // AT_FLOAT on NT_FLOAT but AT_INT on NT_INT.
        if ((entry.first != type && entry.second != type) || entry.name != parameterName) continue;
        // All the listed parameters end up in A_VALUE, and the entry's type tells how to read the
        // text: "valuexy" on NT_IMAGE_RESOLUTION is read as AT_INT2.
        const auto position = item.attributes().infoSet().positionOf(A_VALUE);
        if (!position) return false;
        attributeIndex = *position;
        attributeType = entry.type;
        return true;
    }
    return false;
}

// Turns an old pin number into a pin id. For NT_TEX_MIX, 0 gives P_AMOUNT and 2 gives P_TEXTURE2,
// while 3 is past the list and gives P_UNKNOWN. A node type without a list gives P_UNKNOWN for
// every number.
PinId legacyPinIdAt(NodeType type, uint32_t legacyIndex) {
    for (const PinOrder& order : kPinOrders) {
        if (order.type != type) continue;
        if (legacyIndex >= order.pins.size()) return P_UNKNOWN;
        return order.pins.begin()[legacyIndex];
    }
    return P_UNKNOWN;
}

// Gives the type of a pin that has to be added while loading. It expects a number for which
// legacyPinIdAt found no fixed pin: number 0 of NT_MAT_MAP is the fixed P_GEOMETRY, yet this
// function would answer PT_MATERIAL for it.
NodePinType legacyDynamicPinType(NodeType type, uint32_t legacyIndex) {
    switch (type) {
        case NT_GEO_MESH:
        case NT_MAT_MAP: return PT_MATERIAL;
        case NT_GEO_GROUP: return PT_GEOMETRY;
        // The four fixed pins take numbers 0 to 3, so the added ones start at 4 and alternate: 4
        // is PT_FLOAT, 5 is PT_TEXTURE, 6 is PT_FLOAT again.
        case NT_TEX_GRADIENT: return legacyIndex % 2 == 1 ? PT_TEXTURE : PT_FLOAT;
        default: return PT_UNKNOWN;
    }
}

size_t legacyPinTypeNameCount() { return std::size(kPinTypeNames); }
size_t legacyNodeTypeNameCount() { return std::size(kNodeTypeNames); }
size_t legacyLinkerNumberCount() { return std::size(kLinkerNumbers); }

}  // namespace Veltra
