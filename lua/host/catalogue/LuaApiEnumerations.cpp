// The enumerations of the Lua API: the mirrors of the node model's enumerations, filled from its constant
// name tables, and the constant tables of every other enumeration. All of it is constant data, so the
// catalogue may register it during static initialisation in any order of translation units.
#include "LuaApiEnumerations.h"

#include <iterator>

#include "lua/host/LuaApiRegistry.h"
#include "nodes/TypeNameTables.h"

namespace Veltra {

namespace {

// One entry of an enumeration as scripts see it. Both members are plain constants and the name
// points to a string literal, which lives as long as the program, so whole arrays can be
// constexpr. Two entries may carry the same number; tables with a DEFAULT entry use that for an
// alias.
struct LuaEnumValue {
    const char* name;
    // The number scripts receive. It is written out for each entry and not derived from the
    // position in the array, so entries can be reordered without changing what a script gets, and
    // gaps or aliases are possible.
    int32_t value;
};

// Describes one enumeration: where it is filed, its text and its entries. The entries are held as
// pointer and length because the arrays differ in size, and an array of definitions needs elements
// of one type.
struct LuaEnumDefinition {
    // Has to name a module that was added before the definition is registered, which the catalogue
    // ensures by the place of its calls.
    const char* module;
    const char* name;
    const char* description;
    // Borrowed, not copied: it points to one of the constexpr arrays below, which have static
    // storage. The count beside it must be taken from the same array, or the loop in
    // addDefinitions would stop early or read past the end.
    const LuaEnumValue* values;
    size_t count;
};

// Counts from 1, as do many of the tables here, while others start at 0. There is no common rule,
// so 0 is not a usable "unset" value for scripts in general.
constexpr LuaEnumValue kAnimationTypeValues[] = {
    {"LOOP", 1}, {"PINGPONG", 2}, {"ONCE", 3},
};
constexpr LuaEnumValue kBorderModeValues[] = {
    {"WRAP", 0}, {"BLACK", 1}, {"WHITE", 2}, {"CLAMP", 3}, {"MIRROR", 4},
};
// DEFAULT is an alias of ADD, both being 2. Looking up a name for the number 2 therefore has two
// answers, and a script that compares against ADD also matches DEFAULT.
constexpr LuaEnumValue kBlendingModeIdValues[] = {
    {"NONE", 0}, {"ALPHA", 1}, {"ADD", 2}, {"MULTIPLY", 3}, {"DEFAULT", 2},
};
constexpr LuaEnumValue kClayModeValues[] = {
    {"NONE", 0}, {"GREY", 1}, {"COLOR", 2},
};
constexpr LuaEnumValue kDaylightModelValues[] = {
    {"OLD", 0}, {"NEW", 1},
};
constexpr LuaEnumValue kDirectLightModeValues[] = {
    {"DL_GI_NONE", 0}, {"_DL_GI_AMBIENT", 1}, {"_DL_GI_SAMPLE_AMBIENT", 2}, {"DL_GI_AMBIENT_OCCLUSION", 3},
    {"DL_GI_DIFFUSE", 4},
};
// The value is the power of two and not the size: _256 is 8 because 2 to the 8th is 256, and _8192
// is 13. A further level has to keep that relation. The names start with an underscore because a
// Lua name cannot begin with a digit, so displacementLod._256 can be written with a dot.
constexpr LuaEnumValue kDisplacementLodValues[] = {
    {"_256", 8}, {"_512", 9}, {"_1024", 10}, {"_2048", 11}, {"_4096", 12}, {"_8192", 13},
};
constexpr LuaEnumValue kExportStateValues[] = {
    {"EXPORT_NOT_STARTED", 0}, {"EXPORTING", 1}, {"EXPORT_FAILED", 2}, {"EXPORT_FINISHED", 3},
};
// The numbers are one higher than those of OpenEXR's own Compression enumeration, which starts at
// 0: ZIP is 4 here and 3 there. They cannot be handed to that library without subtracting 1.
constexpr LuaEnumValue kExrCompressionTypeValues[] = {
    {"NO_COMPRESSION", 1}, {"RLE", 2}, {"ZIPS", 3}, {"ZIP", 4}, {"PIZ", 5}, {"PXR24", 6}, {"B44", 7}, {"B44A", 8},
};
// According to the description, a value names the faces that the camera rays take into account, so
// ALL is the 0 entry and NONE the last, 3. That is the reverse of most tables here, where NONE is
// the lowest number.
constexpr LuaEnumValue kFaceCullingModeValues[] = {
    {"ALL", 0}, {"BACK", 1}, {"FRONT", 2}, {"NONE", 3},
};
constexpr LuaEnumValue kFalloffTextureModeValues[] = {
    {"EYE_RAY", 0}, {"VECTOR_90DEG", 1}, {"VECTOR_180DEG", 2},
};
constexpr LuaEnumValue kGeometryImportObjectLayersValues[] = {
    {"HIDE_OBJECT_LAYERS", 1}, {"LOAD_AS_ONE_OBJECT_LAYER", 2}, {"LOAD_ALL_OBJECT_LAYERS", 3},
};
// The numbers run from 1 to 14 without a gap and are identifiers, not factors: METERS is 4 and
// KILOMETERS 7. The last two names carry an underscore for the same reason as the displacement
// levels, as they would otherwise begin with a digit.
constexpr LuaEnumValue kGeometryImportScaleValues[] = {
    {"MILLIMETERS", 1}, {"CENTIMETERS", 2}, {"DECIMETERS", 3}, {"METERS", 4}, {"DECAMETERS", 5}, {"HECTOMETERS", 6},
    {"KILOMETERS", 7}, {"INCHES", 8}, {"FEET", 9}, {"YARDS", 10}, {"FURLONGS", 11}, {"MILES", 12},
    {"_8FOOT_DAZ", 13}, {"_86FOOT_POSER", 14},
};
constexpr LuaEnumValue kGradientInterpTypeValues[] = {
    {"NONE", 0}, {"CONSTANT", 1}, {"LINEAR", 2}, {"CUBIC", 3},
};
// DEFAULT repeats the 0 of LENGTH, so choosing the default and choosing LENGTH cannot be told
// apart by value.
constexpr LuaEnumValue kHairInterpolationTypeValues[] = {
    {"LENGTH", 0}, {"SEGMENTS", 1}, {"DEFAULT", 0},
};
// The two alpha variants follow the first four, so neither a range nor a single bit separates the
// families: the LDR types are 0, 1 and 4, the HDR types 2, 3 and 5. Code that needs the
// distinction has to compare with each value.
constexpr LuaEnumValue kImageTypeValues[] = {
    {"LDR_RGBA", 0}, {"LDR_MONO", 1}, {"HDR_RGBA", 2}, {"HDR_MONO", 3}, {"LDR_MONO_ALPHA", 4},
    {"HDR_MONO_ALPHA", 5},
};
constexpr LuaEnumValue kImageSaveTypeValues[] = {
    {"PNG8", 0}, {"PNG16", 1}, {"EXR", 2}, {"EXRTONEMAPPED", 3}, {"EXR16", 4}, {"EXR16TONEMAPPED", 5},
};
// Each number here plus 1000 is the number of the same channel in renderPassId: Z_DEPTH is 3 here
// and 1003 there, OBJECT_LAYER_COLOR 24 and 1024. A channel added to one table needs its
// counterpart in the other to keep that relation.
constexpr LuaEnumValue kInfoChannelTypeValues[] = {
    {"GEOMETRIC_NORMAL", 0}, {"SHADING_NORMAL", 1}, {"POSITION", 2}, {"Z_DEPTH", 3}, {"MATERIAL_ID", 4},
    {"UV_COORD", 5}, {"TANGENT_U", 6}, {"WIREFRAME", 7}, {"VERTEX_NORMAL", 8}, {"OBJECT_ID", 9},
    {"AMBIENT_OCCLUSION", 10}, {"MOTION_VECTOR", 11}, {"RENDER_LAYER_ID", 12}, {"RENDER_LAYER_MASK", 13},
    {"LIGHT_PASS_ID", 14}, {"TANGENT_NORMAL", 15}, {"OPACITY", 16}, {"BAKING_GROUP_ID", 17}, {"ROUGHNESS", 18},
    {"IOR", 19}, {"DIFFUSE_FILTER", 20}, {"REFLECTION_FILTER", 21}, {"REFRACTION_FILTER", 22},
    {"TRANSMISSION_FILTER", 23}, {"OBJECT_LAYER_COLOR", 24},
};
constexpr LuaEnumValue kLuaScriptTypeValues[] = {
    {"STANDALONE", 0}, {"GRAPH", 1},
};
constexpr LuaEnumValue kModuleTypeValues[] = {
    {"INVALID", 0}, {"COMMAND", 1}, {"WORK_PANE", 2},
};
constexpr LuaEnumValue kNoiseTypeValues[] = {
    {"PERLIN", 0}, {"TURBULENCE", 1}, {"CIRCULAR", 2}, {"CHIPS", 3},
};
constexpr LuaEnumValue kObjImportColorSpaceValues[] = {
    {"LINEAR", 0}, {"SRGB", 1},
};
constexpr LuaEnumValue kMatdexCategoryValues[] = {
    {"UNDEFINED", 0}, {"ROOT", 1}, {"MATERIALS", 2}, {"TEXTURES", 3}, {"EMISSIONS", 4},
};
// CUBE_MAPPED_CAMERA, 2, is followed by six suffixed variants with consecutive numbers from 3 to
// 8, so those six can be recognised as a range.
constexpr LuaEnumValue kPanoramicCameraModeValues[] = {
    {"SPHERICAL_CAMERA", 0}, {"CYLINDRICAL_CAMERA", 1}, {"CUBE_MAPPED_CAMERA", 2}, {"CUBE_MAPPED_CAMERA_PX", 3},
    {"CUBE_MAPPED_CAMERA_MX", 4}, {"CUBE_MAPPED_CAMERA_PY", 5}, {"CUBE_MAPPED_CAMERA_MY", 6},
    {"CUBE_MAPPED_CAMERA_PZ", 7}, {"CUBE_MAPPED_CAMERA_MZ", 8},
};
constexpr LuaEnumValue kPreviewTypeValues[] = {
    {"PLANE", 1}, {"SPHERE", 2}, {"PLANE_WITH_ALPHA", 3},
};
constexpr LuaEnumValue kPrimitiveTypeValues[] = {
    {"TRIANGLE", 0}, {"DISPLACEMENT_TRIANGLE", 1}, {"HAIR", 2}, {"SPHERE", 3}, {"VOLUME", 4},
};
// There is no entry for 2: OBJECT is 3 and NORMAL 4. The number of entries, three, is therefore
// not the highest value, and a script should go through the names and not count upwards.
constexpr LuaEnumValue kPositionTypeValues[] = {
    {"GLOBAL", 1}, {"OBJECT", 3}, {"NORMAL", 4},
};
constexpr LuaEnumValue kRenderDeviceStateValues[] = {
    {"UNKNOWN", 0}, {"NOT_SUPPORTED", 1}, {"DISABLED", 2}, {"ENABLED", 3}, {"ACTIVE_OK", 4}, {"ACTIVE_FAILED", 5},
};
// The number 4 has no name, so UNSPECIFIED is 5. Renumbering to close the gap would change what
// scripts see for that error.
constexpr LuaEnumValue kRenderErrorValues[] = {
    {"NONE", 0}, {"NOT_ENOUGH_DEVICE_MEMORY", 1}, {"NOT_ENOUGH_HOST_MEMORY", 2}, {"KERNEL_FAILED", 3},
    {"UNSPECIFIED", 5},
};
constexpr LuaEnumValue kRenderJobActionValues[] = {
    {"NONE", 0}, {"START_ITERATION", 1}, {"FINISH_ITERATION", 2}, {"RENDER", 3},
};
// COMPLETED is 2 and nothing is named 1, so the numbers do not line up with those of
// renderJobAction, where 1 is START_ITERATION.
constexpr LuaEnumValue kRenderJobStatusValues[] = {
    {"NONE", 0}, {"COMPLETED", 2}, {"RENDER_ERROR", 3}, {"SAVE_ERROR", 4}, {"SKIPPED", 5},
};
constexpr LuaEnumValue kRenderLayerModeValues[] = {
    {"NORMAL", 0}, {"HIDE_INACTIVE_LAYERs", 1}, {"ONLY_SIDE_EFFECTS", 2},
};
// DEFAULT is an alias of NONE, both 0. It stands last, so the entries before it can be read as a
// plain sequence from 0 to 6.
constexpr LuaEnumValue kRenderPassGroupIdValues[] = {
    {"NONE", 0}, {"BEAUTY", 1}, {"LAYER", 2}, {"POST_PROC", 3}, {"LIGHT", 4}, {"INFO", 5}, {"MATERIAL", 6},
    {"DEFAULT", 0},
};
// Two ranges in one enumeration: passes up to 30, and the info channels from 1000 on. INFO_OFFSET
// is the base of the second range and so equals its first member, GEOMETRIC_NORMAL. Subtracting it
// gives the infoChannelType value: 1018 - 1000 = 18, ROUGHNESS. Four filter channels end in _INFO
// because names such as DIFFUSE_FILTER, 6, are already taken by passes of the first range. The
// light passes follow 22 + n, so LIGHT_8 is 30.
constexpr LuaEnumValue kRenderPassIdValues[] = {
    {"BEAUTY", 0}, {"EMIT", 1}, {"ENVIRONMENT", 2}, {"DIFFUSE", 3}, {"DIFFUSE_DIRECT", 4}, {"DIFFUSE_INDIRECT", 5},
    {"DIFFUSE_FILTER", 6}, {"REFLECTION", 7}, {"REFLECTION_DIRECT", 8}, {"REFLECTION_INDIRECT", 9},
    {"REFLECTION_FILTER", 10}, {"REFRACTION", 11}, {"REFRACTION_FILTER", 12}, {"TRANSMISSION", 13},
    {"TRANSMISSION_FILTER", 14}, {"SSS", 15}, {"POST_PROC", 16}, {"LAYER_SHADOWS", 17}, {"LAYER_BLACK_SHADOWS", 18},
    {"LAYER_COLOR_SHADOWS", 19}, {"LAYER_REFLECTIONS", 20}, {"AMBIENT_LIGHT", 21}, {"SUNLIGHT", 22},
    {"LIGHT_1", 23}, {"LIGHT_2", 24}, {"LIGHT_3", 25}, {"LIGHT_4", 26}, {"LIGHT_5", 27}, {"LIGHT_6", 28},
    {"LIGHT_7", 29}, {"LIGHT_8", 30}, {"INFO_OFFSET", 1000}, {"GEOMETRIC_NORMAL", 1000}, {"SHADING_NORMAL", 1001},
    {"POSITION", 1002}, {"Z_DEPTH", 1003}, {"MATERIAL_ID", 1004}, {"UV_COORD", 1005}, {"TANGENT_U", 1006},
    {"WIREFRAME", 1007}, {"VERTEX_NORMAL", 1008}, {"OBJECT_ID", 1009}, {"BAKING_GROUP_ID", 1017},
    {"AMBIENT_OCCLUSION", 1010}, {"MOTION_VECTOR", 1011}, {"RENDER_LAYER_ID", 1012}, {"RENDER_LAYER_MASK", 1013},
    {"LIGHT_PASS_ID", 1014}, {"TANGENT_NORMAL", 1015}, {"OPACITY", 1016}, {"ROUGHNESS", 1018}, {"IOR", 1019},
    {"DIFFUSE_FILTER_INFO", 1020}, {"REFLECTION_FILTER_INFO", 1021}, {"REFRACTION_FILTER_INFO", 1022},
    {"TRANSMISSION_FILTER_INFO", 1023}, {"OBJECT_LAYER_COLOR", 1024},
};
constexpr LuaEnumValue kRenderStateValues[] = {
    {"STOPPED", 0}, {"RENDERING", 1}, {"PAUSING", 2}, {"PAUSED", 3}, {"FINISHED", 4},
};
// The numbers form separate blocks: 99 to 119, 201 to 222, 301 to 311, and LINEAR alone at 400.
// Being in the overall range does not make a number valid; 150, for example, belongs to no curve.
constexpr LuaEnumValue kResponseCurveIdValues[] = {
    {"AGFACOLOR_FUTURA_100CD", 99}, {"AGFACOLOR_FUTURA_200CD", 100}, {"AGFACOLOR_FUTURA_400CD", 101},
    {"AGFACOLOR_FUTURA_II_100CD", 102}, {"AGFACOLOR_FUTURA_II_200CD", 103}, {"AGFACOLOR_FUTURA_II_400CD", 104},
    {"AGFACOLOR_HDC_100_PLUSCD", 105}, {"AGFACOLOR_HDC_200_PLUSCD", 106}, {"AGFACOLOR_HDC_400_PLUSCD", 107},
    {"AGFACOLOR_OPTIMA_II_100CD", 108}, {"AGFACOLOR_OPTIMA_II_200CD", 109}, {"AGFACOLOR_ULTRA_050CD", 110},
    {"AGFACOLOR_VISTA_100CD", 111}, {"AGFACOLOR_VISTA_200CD", 112}, {"AGFACOLOR_VISTA_400CD", 113},
    {"AGFACOLOR_VISTA_800CD", 114}, {"AGFACHROME_CT_PRECISA_100CD", 115}, {"AGFACHROME_CT_PRECISA_200CD", 116},
    {"AGFACHROME_RSX2_050CD", 117}, {"AGFACHROME_RSX2_100CD", 118}, {"AGFACHROME_RSX2_200CD", 119},
    {"ADVANTIX_100CD", 201}, {"ADVANTIX_200CD", 202}, {"ADVANTIX_400CD", 203}, {"GOLD_100CD", 204},
    {"GOLD_200CD", 205}, {"MAX_ZOOM_800CD", 206}, {"PORTRA_100TCD", 207}, {"PORTRA_160NCCD", 208},
    {"PORTRA_160VCCD", 209}, {"PORTRA_800CD", 210}, {"PORTRA_400VCCD", 211}, {"PORTRA_400NCCD", 212},
    {"EKTACHROME_100_PLUSCD", 213}, {"EKTACHROME_320TCD", 214}, {"EKTACHROME_400XCD", 215},
    {"EKTACHROME_64CD", 216}, {"EKTACHROME_64TCD", 217}, {"EKTACHROME_E100SCD", 218}, {"EKTACHROME_100CD", 219},
    {"KODACHROME_200CD", 220}, {"KODACHROME_25", 221}, {"KODACHROME_64CD", 222}, {"F125CD", 301}, {"F250CD", 302},
    {"F400CD", 303}, {"FCICD", 304}, {"DSCS315_1", 305}, {"DSCS315_2", 306}, {"DSCS315_3", 307}, {"DSCS315_4", 308},
    {"DSCS315_5", 309}, {"DSCS315_6", 310}, {"FP2900Z", 311}, {"LINEAR", 400},
};
constexpr LuaEnumValue kScriptExecuteTypeValues[] = {
    {"NONE", 0}, {"EVAL", 1}, {"INIT", 2},
};
constexpr LuaEnumValue kShutterIntervalAlignmentValues[] = {
    {"BEFORE", 1}, {"SYMMETRIC", 2}, {"AFTER", 3},
};
constexpr LuaEnumValue kStereoModeValues[] = {
    {"OFF_AXIS", 1}, {"PARALLEL", 2},
};
constexpr LuaEnumValue kStereoOutputValues[] = {
    {"DISABLED", 0}, {"LEFT_EYE", 1}, {"RIGHT_EYE", 2}, {"SIDE_BY_SIDE", 3}, {"ANAGLYPHIC", 4}, {"OVER_UNDER", 5},
};
// CATMARK_SMOOTH is listed next to CATMARK but has the number 4, behind LOOP with 2 and BILINEAR
// with 3. The list is ordered by kinship, so its position says nothing about the value.
constexpr LuaEnumValue kSubDivSchemeTypeValues[] = {
    {"CATMARK", 1}, {"CATMARK_SMOOTH", 4}, {"LOOP", 2}, {"BILINEAR", 3},
};
// Not interchangeable with the face-varying table below, although both have a NONE: it is 1 here
// and 2 there.
constexpr LuaEnumValue kSubDivInterpolateBoundaryValues[] = {
    {"NONE", 1}, {"EDGEONLY", 2}, {"EDGEANDCORNER", 3}, {"ALWAYSSHARP", 4},
};
// The entries are not in numerical order: they read 2, 5, 3, 4, 1. ALL has the number that NONE
// has in subDivInterpolateBoundary, so passing a value of one enumeration where the other is
// expected selects a different rule without any error from the number itself.
constexpr LuaEnumValue kSubDivFVarInterpolateBoundaryValues[] = {
    {"NONE", 2}, {"CORNERS_ONLY", 5}, {"CORNERS_PLUS", 3}, {"BOUNDARIES", 4}, {"ALL", 1},
};
// The value is the edge length given in the name: _2X2 is 2, _4X4 is 4, and NONE counts as 1. That
// is why 3 is left out. The underscore again keeps the names valid in Lua.
constexpr LuaEnumValue kSubSampleModeValues[] = {
    {"NONE", 1}, {"_2X2", 2}, {"_4X4", 4},
};
constexpr LuaEnumValue kTonemapTypeValues[] = {
    {"LDR_TONEMAP", 0}, {"HDR_TONEMAP", 1}, {"HDR_TONEMAP_LINEAR", 2},
};
constexpr LuaEnumValue kValidateModeValues[] = {
    {"FAST", 0}, {"FULL", 1},
};
constexpr LuaEnumValue kWindingOrderValues[] = {
    {"COUNTERCLOCKWISE", 1}, {"CLOCKWISE", 2},
};
// NULL and NONE are different entries, 0 and 1. NULL is a string here, so the macro of that name
// does not touch it. The keys are consecutive numbers and not bit flags: SHIFT is 2 and CTRL 3, so
// combining values with a bitwise or gives no meaningful result.
constexpr LuaEnumValue kModifierKeyValues[] = {
    {"NULL", 0}, {"NONE", 1}, {"SHIFT", 2}, {"CTRL", 3}, {"ALT", 4}, {"CMD_WIN", 5},
};
// Combinations have numbers of their own and are not sums of flags. WHEEL is 4 and MMB 2, yet
// WHEEL_AND_MMB is 5, while 6 is WHEEL_AND_RMB.
constexpr LuaEnumValue kMouseButtonValues[] = {
    {"LMB", 1}, {"MMB", 2}, {"RMB", 3}, {"WHEEL", 4}, {"WHEEL_AND_MMB", 5}, {"WHEEL_AND_RMB", 6},
    {"WHEEL_AND_LMB", 7},
};
// Lua names are case-sensitive, so this sRGB and the SRGB of objImportColorSpace are separate
// spellings. Their numbers differ too, 2 here and 1 there.
constexpr LuaEnumValue kColorPickerSpaceValues[] = {
    {"LINEAR", 1}, {"sRGB", 2},
};
constexpr LuaEnumValue kColorPickerBoxDisplayValues[] = {
    {"HUESAT_WHEEL", 1}, {"HUESAT_BOX", 2}, {"SATVAL_BOX", 3},
};
constexpr LuaEnumValue kScrollWheelActionValues[] = {
    {"ZOOM", 1}, {"SCROLL", 2},
};
constexpr LuaEnumValue kShutterTimeDisplayValues[] = {
    {"SECONDS", 1}, {"PERCENT", 2},
};
constexpr LuaEnumValue kTimeDisplayValues[] = {
    {"SECONDS", 1}, {"FRAME", 2},
};
// Two definitions point to this array, veltra.componentType and gui.componentType, so a change
// reaches both. Names are in alphabetical order and numbered in that order. A component inserted
// alphabetically should take the next free number, 17, so that the existing ones keep theirs.
constexpr LuaEnumValue kComponentTypeValues[] = {
    {"BITMAP", 1}, {"BUTTON", 2}, {"CHECK_BOX", 3}, {"COLOUR_SWATCH", 4}, {"COMBO_BOX", 5}, {"GROUP", 6},
    {"LABEL", 7}, {"NUMERIC_BOX", 8}, {"PANEL_STACK", 9}, {"PROGRESS_BAR", 10}, {"SLIDER", 11}, {"TABLE", 12},
    {"TABS", 13}, {"TEXT_EDITOR", 14}, {"TITLE_COMPONENT", 15}, {"WINDOW", 16},
};
// The version for module "veltra". kDialogTypeGuiValues gives the same numbers to longer names for
// module "gui", and a new dialog type has to be entered in both.
constexpr LuaEnumValue kDialogTypeValues[] = {
    {"BUTTON", 1}, {"FILE", 2},
};
// Differs from kDialogIconGuiValues in its first name alone: NO_ICON here and NONE there, both 1.
// The two arrays have to be kept in step by hand.
constexpr LuaEnumValue kDialogIconTypeValues[] = {
    {"NO_ICON", 1}, {"QUESTION", 2}, {"WARNING", 3}, {"INFO", 4},
};
// Shared, like the component types, by an enumeration of "veltra" and one of "gui".
constexpr LuaEnumValue kEventTypeValues[] = {
    {"BUTTON_CLICK", 1}, {"MOUSE_DOUBLE_CLICK", 2}, {"MOUSE_DOWN", 3}, {"MOUSE_DRAG", 4}, {"MOUSE_ENTER", 5},
    {"MOUSE_EXIT", 6}, {"MOUSE_MOVE", 7}, {"MOUSE_UP", 8}, {"MOUSE_WHEEL_MOVE", 9}, {"TAB_CHANGE", 10},
    {"TABLE_ROW_ORDER_CHANGE", 11}, {"TABLE_ROW_SELECTION_CHANGE", 12}, {"TEXT_EDITOR_RETURN", 13},
    {"VALUE_CHANGE", 14}, {"WINDOW_CLOSE", 15}, {"WINDOW_SHOW", 16},
};
constexpr LuaEnumValue kDialogTypeGuiValues[] = {
    {"BUTTON_DIALOG", 1}, {"FILE_DIALOG", 2},
};
constexpr LuaEnumValue kDialogIconGuiValues[] = {
    {"NONE", 1}, {"QUESTION", 2}, {"WARNING", 3}, {"INFO", 4},
};
constexpr LuaEnumValue kChannelsValues[] = {
    {"COLOUR", 0}, {"MONOCHROME", 1},
};
// The six orders are sorted by their letters, which gives the value as twice the index of the
// first axis plus 0 or 1 for the order of the other two. ROT_YZX starts with Y, index 1, and takes
// the second of its pair: 2 * 1 + 1 = 3.
constexpr LuaEnumValue kRotationOrderValues[] = {
    {"ROT_XYZ", 0}, {"ROT_XZY", 1}, {"ROT_YXZ", 2}, {"ROT_YZX", 3}, {"ROT_ZXY", 4}, {"ROT_ZYX", 5},
};

// Rows are registered from top to bottom. A row names its value array twice, once for the pointer
// and once inside std::size, and both must be the same array. An array without a row compiles but
// does not reach the API. Adding a row needs no other change, since addDefinitions deduces the
// length.
constexpr LuaEnumDefinition kVeltraEnumerations[] = {
    {"veltra", "animationType",
     "Type of animation used",
     kAnimationTypeValues, std::size(kAnimationTypeValues)},
    {"veltra", "borderMode",
     "The different border modes supported by the image texture nodes. The value is set by the enum pin "
     "P_BORDER_MODE.",
     kBorderModeValues, std::size(kBorderModeValues)},
    {"veltra", "blendingModeId",
     "Blending contribution of a render pass",
     kBlendingModeIdValues, std::size(kBlendingModeIdValues)},
    {"veltra", "clayMode",
     "The different clay modes we currerntly support.",
     kClayModeValues, std::size(kClayModeValues)},
    {"veltra", "daylightModel",
     "The different models we support in the daylight environment node. The value is set by the enum pin "
     "P_MODEL.",
     kDaylightModelValues, std::size(kDaylightModelValues)},
    {"veltra", "directLightMode",
     "Global illumination modes of the direct lighting kernel.",
     kDirectLightModeValues, std::size(kDirectLightModeValues)},
    {"veltra", "displacementLod",
     "The levels of details we currently support in displacement mapping.",
     kDisplacementLodValues, std::size(kDisplacementLodValues)},
    {"veltra", "exportState",
     "The states a scene export can be.",
     kExportStateValues, std::size(kExportStateValues)},
    {"veltra", "exrCompressionType",
     "Compression type for OpenEXR file export.",
     kExrCompressionTypeValues, std::size(kExrCompressionTypeValues)},
    {"veltra", "faceCullingMode",
     "Face culling mode types. Each value specifies which faces are taken into account by the camera's "
     "primary rays",
     kFaceCullingModeValues, std::size(kFaceCullingModeValues)},
    {"veltra", "falloffTextureMode",
     "The various modes we support in the falloff texture.",
     kFalloffTextureModeValues, std::size(kFalloffTextureModeValues)},
    {"veltra", "geometryImportObjectLayers",
     "Specifies how objects in a mesh node should be treated on import. value is set int the "
     "A_GEOIMP_OBJECT_LAYER_IMPORT attribute of the NT_GEO_MESH node.",
     kGeometryImportObjectLayersValues, std::size(kGeometryImportObjectLayersValues)},
    {"veltra", "geometryImportScale",
     "The various units we support during the geometry import. It's basically the unit used during the "
     "export of the geometry. Used in the import preference attribute A_GEOIMP_SCALE_UNIT_TYPE.",
     kGeometryImportScaleValues, std::size(kGeometryImportScaleValues)},
    {"veltra", "gradientInterpType",
     "Gradient interpolation methods that we support.",
     kGradientInterpTypeValues, std::size(kGradientInterpTypeValues)},
    {"veltra", "hairInterpolationType",
     "Hair gradient interpolation types. These specify how the hair segment W coordinates are calculated "
     "to fetch the actual value in the gradient texture.",
     kHairInterpolationTypeValues, std::size(kHairInterpolationTypeValues)},
    {"veltra", "imageType",
     "The various image types we support in the image texture node. Used in the image texture node "
     "attribute A_TYPE.",
     kImageTypeValues, std::size(kImageTypeValues)},
    {"veltra", "imageSaveType",
     "The supported image format flavors for saving render results.",
     kImageSaveTypeValues, std::size(kImageSaveTypeValues)},
    {"veltra", "infoChannelType",
     "The types of data the info channels kernel can render",
     kInfoChannelTypeValues, std::size(kInfoChannelTypeValues)},
    {"veltra", "luaScriptType",
     "Type of the script",
     kLuaScriptTypeValues, std::size(kLuaScriptTypeValues)},
    {"veltra", "moduleType",
     "The different module types supported in the standalone.",
     kModuleTypeValues, std::size(kModuleTypeValues)},
    {"veltra", "noiseType",
     "Types of noise used by the noise texture node (NT_TEX_NOISE)",
     kNoiseTypeValues, std::size(kNoiseTypeValues)},
    {"veltra", "objImportColorSpace",
     "The RGB color space that should be used during the import of MTL files. Used in the OBJ import "
     "preference attribute A_OBJIMP_COLOR_SPACE.",
     kObjImportColorSpaceValues, std::size(kObjImportColorSpaceValues)},
    {"veltra", "matdexCategory",
     "Categories available in the matDex.",
     kMatdexCategoryValues, std::size(kMatdexCategoryValues)},
    {"veltra", "panoramicCameraMode",
     "The different modes we currently support in the panoramic camera. The value is set in the pin "
     "P_CAMERA_MODE of the node NT_CAM_PANORAMIC.",
     kPanoramicCameraModeValues, std::size(kPanoramicCameraModeValues)},
    {"veltra", "previewType",
     "Shape used for texture/material preview mode.",
     kPreviewTypeValues, std::size(kPreviewTypeValues)},
    {"veltra", "primitiveType",
     "The primitive types we know about outside of the render core.",
     kPrimitiveTypeValues, std::size(kPrimitiveTypeValues)},
    {"veltra", "positionType",
     "Choose between global space or object space addressing for textures.",
     kPositionTypeValues, std::size(kPositionTypeValues)},
    {"veltra", "renderDeviceState",
     "State of a discrete render device.",
     kRenderDeviceStateValues, std::size(kRenderDeviceStateValues)},
    {"veltra", "renderError",
     "The different error types we",
     kRenderErrorValues, std::size(kRenderErrorValues)},
    {"veltra", "renderJobAction",
     "Render job action.",
     kRenderJobActionValues, std::size(kRenderJobActionValues)},
    {"veltra", "renderJobStatus",
     "Render job status.",
     kRenderJobStatusValues, std::size(kRenderJobStatusValues)},
    {"veltra", "renderLayerMode",
     "The render layer render modes we curently support.",
     kRenderLayerModeValues, std::size(kRenderLayerModeValues)},
    {"veltra", "renderPassGroupId",
     "Render pass groups",
     kRenderPassGroupIdValues, std::size(kRenderPassGroupIdValues)},
    {"veltra", "renderPassId",
     "Ids for the render passes available in Veltra.",
     kRenderPassIdValues, std::size(kRenderPassIdValues)},
    {"veltra", "renderState",
     "The state the render target can be in.",
     kRenderStateValues, std::size(kRenderStateValues)},
    {"veltra", "responseCurveId",
     "All film response curves currently supported.",
     kResponseCurveIdValues, std::size(kResponseCurveIdValues)},
    {"veltra", "scriptExecuteType",
     "Choose what to execute in a scripted graph",
     kScriptExecuteTypeValues, std::size(kScriptExecuteTypeValues)},
    {"veltra", "shutterIntervalAlignment",
     "How to align the shutter interval to the current time stamp",
     kShutterIntervalAlignmentValues, std::size(kShutterIntervalAlignmentValues)},
    {"veltra", "stereoMode",
     "Different stereo rendering modes we support for the thinlens camera.",
     kStereoModeValues, std::size(kStereoModeValues)},
    {"veltra", "stereoOutput",
     "The output for stereo rendering.",
     kStereoOutputValues, std::size(kStereoOutputValues)},
    {"veltra", "subDivSchemeType",
     "Boundary interpolation rules used by the openSubdiv library.\nSee the openSubdiv documentation of "
     "Sdc::SchemeType.",
     kSubDivSchemeTypeValues, std::size(kSubDivSchemeTypeValues)},
    {"veltra", "subDivInterpolateBoundary",
     "Per-vertex interpolation rules used by the openSubdiv library.\nSee the openSubdiv documentation of "
     "Sdc::Options::VtxBoundaryInterpolation.\nopenSubdiv 2.x used the same enum for face-varying "
     "interpolation options, 3.x uses a separate enum. See SubDivFVarInterpolateBoundary.",
     kSubDivInterpolateBoundaryValues, std::size(kSubDivInterpolateBoundaryValues)},
    {"veltra", "subDivFVarInterpolateBoundary",
     "Face-varying interpolation rules used by the openSubdiv library.\nSee the openSubdiv documentation "
     "of Sdc::Options::FVarLinearInterpolation.\nThe values map unevenly onto those of "
     "subDivInterpolateBoundary because openSubdiv 2.x and 3.x handle them differently.",
     kSubDivFVarInterpolateBoundaryValues, std::size(kSubDivFVarInterpolateBoundaryValues)},
    {"veltra", "subSampleMode",
     "The sub-sampling modes we currently support.",
     kSubSampleModeValues, std::size(kSubSampleModeValues)},
    {"veltra", "tonemapType",
     "The different tonemap types we support.",
     kTonemapTypeValues, std::size(kTonemapTypeValues)},
    {"veltra", "validateMode",
     "Validate options",
     kValidateModeValues, std::size(kValidateModeValues)},
    {"veltra", "windingOrder",
     "Polygon winding order.",
     kWindingOrderValues, std::size(kWindingOrderValues)},
    {"veltra", "modifierKey",
     "List of possible modifier keys.",
     kModifierKeyValues, std::size(kModifierKeyValues)},
    {"veltra", "mouseButton",
     "All the different buttons on a mouse.",
     kMouseButtonValues, std::size(kMouseButtonValues)},
    {"veltra", "colorPickerSpace",
     "Color space used for color picking.",
     kColorPickerSpaceValues, std::size(kColorPickerSpaceValues)},
    {"veltra", "colorPickerBoxDisplay",
     "Display in the color box",
     kColorPickerBoxDisplayValues, std::size(kColorPickerBoxDisplayValues)},
    {"veltra", "scrollWheelAction",
     "Behaviour of the mouse's scroll wheel.",
     kScrollWheelActionValues, std::size(kScrollWheelActionValues)},
    {"veltra", "shutterTimeDisplay",
     "Display mode of shutter time",
     kShutterTimeDisplayValues, std::size(kShutterTimeDisplayValues)},
    {"veltra", "timeDisplay",
     "Display mode of time line",
     kTimeDisplayValues, std::size(kTimeDisplayValues)},
    {"veltra", "componentType",
     "GUI widget types.",
     kComponentTypeValues, std::size(kComponentTypeValues)},
    {"veltra", "dialogType",
     "Dialog types.",
     kDialogTypeValues, std::size(kDialogTypeValues)},
    {"veltra", "dialogIconType",
     "Icon types for dialogs.",
     kDialogIconTypeValues, std::size(kDialogIconTypeValues)},
    {"veltra", "eventType",
     "GUI event types.",
     kEventTypeValues, std::size(kEventTypeValues)},
};
// The same names and numbers as the enumerations of module "veltra".
constexpr LuaEnumDefinition kGuiComponentEnumerations[] = {
    {"gui", "componentType",
     "Types of components that can be created in a gui.",
     kComponentTypeValues, std::size(kComponentTypeValues)},
    {"gui", "eventType",
     "Types of events that can be fired from a gui component.",
     kEventTypeValues, std::size(kEventTypeValues)},
};
// Separate from the component definitions so that each group has its own function. Both use value
// arrays made for "gui", unlike the definitions just above, which share theirs with "veltra".
constexpr LuaEnumDefinition kGuiDialogEnumerations[] = {
    {"gui", "dialogType",
     "Types of dialogs that can be shown in the user interface.",
     kDialogTypeGuiValues, std::size(kDialogTypeGuiValues)},
    {"gui", "dialogIcon",
     "Types of icons displayed on dialogs",
     kDialogIconGuiValues, std::size(kDialogIconGuiValues)},
};
// Filed under "veltra" although the catalogue registers it in its image section. The module field
// decides where it ends up, not the place of the call.
constexpr LuaEnumDefinition kImageEnumerations[] = {
    {"veltra", "channels",
     "Describes how an image should be loaded.",
     kChannelsValues, std::size(kChannelsValues)},
};
constexpr LuaEnumDefinition kMatrixEnumerations[] = {
    {"matrix", "rotationOrder",
     "Rotation orders for matrix rotations.",
     kRotationOrderValues, std::size(kRotationOrderValues)},
};

// Taking the array by reference lets the compiler deduce N, so the length cannot disagree with the
// table. A pointer would not match this parameter, and an empty table cannot occur, because C++
// has no arrays of length zero.
template <size_t N>
void addDefinitions(LuaApiRegistry& registry, const LuaEnumDefinition (&definitions)[N]) {
    for (const LuaEnumDefinition& definition : definitions) {
        // Has to precede the inner loop, which adds values to the enumeration by its module and
        // name.
        registry.addEnum(definition.module, definition.name, definition.description);
        // One call per entry, in table order. For blendingModeId that makes five calls, the last
        // of them adding DEFAULT with the 2 that ADD already has, so the registry receives aliases
        // as entries in their own right.
        for (size_t i = 0; i < definition.count; ++i)
            registry.addEnumValue(definition.module, definition.name, definition.values[i].name,
                                  definition.values[i].value);
    }
}

// Fills an enumeration of "veltra" that must already have been added under this name. The table
// belongs to the node system, so an entry added there appears in the Lua API without a change
// here. The cast turns the entry's value into the signed 32-bit number that the hand-written
// tables use as well.
void addTypeNames(LuaApiRegistry& registry, const char* name, const detail::TypeNameEntry* entries, size_t count) {
    for (size_t i = 0; i < count; ++i)
        registry.addEnumValue("veltra", name, entries[i].name, static_cast<int32_t>(entries[i].value));
}

// The counterpart of addTypeNames for the id tables, whose entries have a different type with the
// members idName and id. Apart from those members the two loops are the same.
void addIdNames(LuaApiRegistry& registry, const char* name, const detail::IdNameEntry* entries, size_t count) {
    for (size_t i = 0; i < count; ++i)
        registry.addEnumValue("veltra", name, entries[i].idName, static_cast<int32_t>(entries[i].id));
}

}  // namespace

// Works in two passes: first all six enumerations are added empty, then they are filled. The order
// of the second pass is therefore free, and it does differ from the first, with the type tables
// before the id tables.
void addMirroredEnumerations(LuaApiRegistry& registry) {
    using namespace detail;
    registry.addEnum("veltra", "attributeId", "IDs for attributes available.");
    registry.addEnum("veltra", "attributeType", "Types of attributes available.");
    registry.addEnum("veltra", "graphType", "Types of node graphs available.");
    registry.addEnum("veltra", "nodeType", "Types of nodes available.");
    registry.addEnum("veltra", "pinId", "IDs for input pins available.");
    registry.addEnum("veltra", "pinType", "Types of node input pins available.");
    // The string picks the enumeration and the other two arguments the table and its length.
    // Nothing but this line links them, so a wrong string would put the names into another of the
    // six enumerations, which exists as well and would accept them by name.
    addTypeNames(registry, "attributeType", kAttributeTypeNames, kAttributeTypeNameCount);
    addTypeNames(registry, "pinType", kNodePinTypeNames, kNodePinTypeNameCount);
    addTypeNames(registry, "graphType", kNodeGraphTypeNames, kNodeGraphTypeNameCount);
    addTypeNames(registry, "nodeType", kNodeTypeNames, kNodeTypeNameCount);
    // The id tables go through addIdNames because their entry type is not the one addTypeNames
    // takes; mixing up the two helpers fails to compile.
    addIdNames(registry, "attributeId", kAttributeIdNames, kAttributeIdNameCount);
    addIdNames(registry, "pinId", kPinIdNames, kPinIdNameCount);
}

// Needs module "veltra". This and the four functions below are the way in for the catalogue, as
// the tables and addDefinitions are local to this translation unit.
void addVeltraEnumerations(LuaApiRegistry& registry) { addDefinitions(registry, kVeltraEnumerations); }
// Needs module "gui", so the catalogue calls it after adding that module, as it does for the
// dialog definitions.
void addGuiComponentEnumerations(LuaApiRegistry& registry) { addDefinitions(registry, kGuiComponentEnumerations); }
void addGuiDialogEnumerations(LuaApiRegistry& registry) { addDefinitions(registry, kGuiDialogEnumerations); }
// Needs "veltra" and not "image", because that is the module its one definition names.
void addImageEnumerations(LuaApiRegistry& registry) { addDefinitions(registry, kImageEnumerations); }
// Needs module "matrix" to have been added.
void addMatrixEnumerations(LuaApiRegistry& registry) { addDefinitions(registry, kMatrixEnumerations); }

}  // namespace Veltra
