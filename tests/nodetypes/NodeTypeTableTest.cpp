// The header row of every built-in node type and linker type as the registry holds it, and the class of the
// node that each type's creator makes.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "SceneFixture.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodePin.h"
#include "nodetypes/nodes/CameraNodes.h"
#include "nodetypes/nodes/EnvironmentNodes.h"
#include "nodetypes/nodes/GeometryNodes.h"
#include "nodetypes/nodes/KernelNodes.h"
#include "nodetypes/nodes/MaterialNodes.h"
#include "nodetypes/nodes/MediumNodes.h"
#include "nodetypes/nodes/OtherNodes.h"
#include "nodetypes/nodes/RenderSettingsNodes.h"
#include "nodetypes/nodes/SettingsNodes.h"
#include "nodetypes/nodes/TextureNodes.h"
#include "nodetypes/nodes/TransformNodes.h"
#include "nodetypes/nodes/ValueNodes.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// The flag letters of the type list: takes pin default values, evaluates pins, internal.
constexpr uint32_t kT = NODE_TAKES_PIN_DEFAULT;
// These letters fill the flags column of kOrdinaryTypes, where 0 means that no flag is set. No row
// there combines two of them, but expectHeader tests each as a separate bit, so a row could join
// several with the | operator.
constexpr uint32_t kE = NODE_EVALUATES_PINS;
constexpr uint32_t kI = NODE_INTERNAL;

// One expected header together with the C++ class that the type's creator must return. The first
// six fields are held against the registry, and nodeClass against a node that the test really
// creates. Because nodeClass is a reference, a row has to be initialised in full and cannot be
// assigned later. The objects that typeid refers to live until the program ends, so the reference
// stays valid.
struct TypeRow {
    // Key of the registry lookup. For the old value types it differs from the type that the
    // created node reports, which createdType works out.
    NodeType type;
    // Also settles the expected colour, which has no column of its own: expectHeader takes it from
    // pinTypeColour.
    NodePinType outputType;
    // A path with its parts split by bars, such as |Textures|Generators|Noise. Some rows have no
    // leading bar, such as Group and Split pane, and some are empty. The comparison is exact, so a
    // missing bar fails the test.
    const char* category;
    // Can differ from the last part of the category: NT_TRANSFORM_SCALE is filed under 3D scale
    // but named Scale, and NT_GEO_GROUP is filed under Group but named Geometry group.
    const char* defaultName;
    // Not unique, so it cannot identify a type: the kernel rows all use 45, for example.
    int32_t iconId;
    // A mask of kT, kE and kI, or 0. The linker bits do not occur in these rows, so expectHeader
    // requires isLinker and isOutputLinker to be false for them.
    uint32_t flags;
    // Compared for equality with the class of the created object, so an object of a derived class
    // does not satisfy a row that names its base.
    const std::type_info& nodeClass;
};

// The order of the rows is free, as each is looked up by its type, but adding or removing one also
// means changing the count asserted in the test. Several types share a class and are told apart by
// their descriptions. ImageTextureNode serves the RGB, alpha and greyscale images.
// GradientTextureNode serves NT_TEX_GRADIENT and NT_VOLUME_RAMP, even though their output types
// differ.
const TypeRow kOrdinaryTypes[] = {
    {NT_GEO_MESH, PT_GEOMETRY, "|Geometry|Mesh", "Mesh", 34, 0, typeid(MeshNode)},
    {NT_MAT_MAP, PT_GEOMETRY, "|Geometry|Material map", "Material map", 34, kE, typeid(MeshPropertyMapMapNode)},
    {NT_GEO_GROUP, PT_GEOMETRY, "Group", "Geometry group", 36, 0, typeid(GeometryGroupNode)},
    {NT_GEO_PLACEMENT, PT_GEOMETRY, "|Geometry|Placement", "Placement", 34, 0, typeid(GeometryPlacementNode)},
    {NT_GEO_SCATTER, PT_GEOMETRY, "|Geometry|Scatter", "Scatter", 36, 0, typeid(GeometryScatterNode)},
    {NT_FLOAT, PT_FLOAT, "|Values|Float value", "Float value", 28, kT, typeid(FloatNode)},
    {_NT_FLOAT2, PT_FLOAT, "Float2 value", "Float value", 28, kT, typeid(FloatNode)},
    {_NT_FLOAT3, PT_FLOAT, "Float3 value", "Float value", 28, kT, typeid(FloatNode)},
    {NT_INT, PT_INT, "|Values|Int value", "Int value", 29, kT, typeid(IntNode)},
    {_NT_INT2, PT_INT, "Int2 value", "Int value", 28, kT, typeid(IntNode)},
    {NT_BOOL, PT_BOOL, "|Values|Bool value", "Bool value", 27, kT, typeid(BoolNode)},
    {NT_IMAGE_RESOLUTION, PT_INT, "|Values|Image resolution", "Image resolution", 30, 0, typeid(ImageResolutionNode)},
    {NT_CAM_THINLENS, PT_CAMERA, "|Cameras|Thin lens camera", "Thin lens camera", 41, kE, typeid(ThinLensCameraNode)},
    {NT_ENV_DAYLIGHT, PT_ENVIRONMENT, "|Environments|Daylight", "Daylight environment", 44, 0,
     typeid(DayLightEnvironmentNode)},
    {NT_IMAGER_CAMERA, PT_IMAGER, "|Render settings|Camera imager", "Camera imager", 42, 0, typeid(CameraImagerNode)},
    {NT_MAT_GLOSSY, PT_MATERIAL, "|Materials|Glossy", "Glossy material", 13, 0, typeid(GlossyMaterialNode)},
    {NT_MAT_DIFFUSE, PT_MATERIAL, "|Materials|Diffuse", "Diffuse material", 5, 0, typeid(DiffuseMaterialNode)},
    {NT_MAT_SPECULAR, PT_MATERIAL, "|Materials|Specular", "Specular material", 24, 0, typeid(SpecularMaterialNode)},
    {NT_MAT_MIX, PT_MATERIAL, "|Materials|Mix", "Mix material", 17, 0, typeid(MixMaterialNode)},
    {NT_MAT_PORTAL, PT_MATERIAL, "|Materials|Portal", "Portal", 20, 0, typeid(PortalMaterialNode)},
    {NT_TEX_TURBULENCE, PT_TEXTURE, "|Textures|Generators|Turbulence", "Turbulence texture", 25, 0,
     typeid(TurbulenceTextureNode)},
    {NT_KERN_PMC, PT_KERNEL, "|Kernels|PMC", "PMC kernel", 45, 0, typeid(PMCKernelNode)},
    {NT_KERN_DIRECTLIGHTING, PT_KERNEL, "|Kernels|Direct lighting", "Direct lighting kernel", 45, 0,
     typeid(DirectLightingKernelNode)},
    {NT_KERN_PATHTRACING, PT_KERNEL, "|Kernels|Path tracing", "Path tracing kernel", 45, 0,
     typeid(PathTracingKernelNode)},
    {NT_KERN_INFO, PT_KERNEL, "|Kernels|Info channels kernel", "Info channels kernel", 45, 0,
     typeid(InfoChannelKernelNode)},
    {NT_TRANSFORM_3D, PT_TRANSFORM, "|Transforms|3D transformation", "3D transformation", 47, kE,
     typeid(Transform3dNode)},
    {NT_TRANSFORM_SCALE, PT_TRANSFORM, "|Transforms|3D scale", "Scale", 47, kE, typeid(ScaleNode)},
    {NT_TRANSFORM_ROTATION, PT_TRANSFORM, "|Transforms|3D rotation", "Rotation", 47, kE, typeid(RotationNode)},
    {NT_SUN_DIRECTION, PT_FLOAT, "|Values|Sun direction", "Sun direction", 28, kE, typeid(SunDirectionNode)},
    {NT_TEX_FLOAT, PT_TEXTURE, "|Textures|Greyscale color", "Greyscale color", 12, kT, typeid(FloatTextureNode)},
    {NT_TEX_GAUSSIANSPECTRUM, PT_TEXTURE, "|Textures|Gaussian spectrum", "Gaussian spectrum", 25, 0,
     typeid(GaussianSpectrumTextureNode)},
    {NT_TEX_RGB, PT_TEXTURE, "|Textures|RGB color", "RGB color", 25, kT, typeid(RgbTextureNode)},
    {NT_TEX_IMAGE, PT_TEXTURE, "|Textures|RGB image", "RGB image", 15, 0, typeid(ImageTextureNode)},
    {NT_TEX_ALPHAIMAGE, PT_TEXTURE, "|Textures|Alpha image", "Alpha image", 2, 0, typeid(ImageTextureNode)},
    {NT_TEX_FLOATIMAGE, PT_TEXTURE, "|Textures|Greyscale image", "Greyscale image", 10, 0, typeid(ImageTextureNode)},
    {NT_ENV_TEXTURE, PT_ENVIRONMENT, "|Environments|Texture environment", "Texture environment", 44, 0,
     typeid(TextureEnvironmentNode)},
    {NT_TEX_MIX, PT_TEXTURE, "|Textures|Mappings|Mix texture", "Mix texture", 18, 0, typeid(MixTextureNode)},
    {NT_TEX_MULTIPLY, PT_TEXTURE, "|Textures|Mappings|Multiply texture", "Multiply texture", 25, 0,
     typeid(MultiplyTextureNode)},
    {NT_TEX_COSINEMIX, PT_TEXTURE, "|Textures|Mappings|Cosine mix texture", "Cosine mix texture", 25, 0,
     typeid(CosineMixTextureNode)},
    {NT_TEX_CLAMP, PT_TEXTURE, "|Textures|Mappings|Clamp texture", "Clamp texture", 25, 0, typeid(ClampTextureNode)},
    {NT_TEX_SAWWAVE, PT_TEXTURE, "|Textures|Generators|Saw wave", "Saw wave texture", 25, 0,
     typeid(SawWaveTextureNode)},
    {NT_TEX_TRIANGLEWAVE, PT_TEXTURE, "|Textures|Generators|Triangle wave", "Triangle wave texture", 25, 0,
     typeid(TriangleWaveTextureNode)},
    {NT_TEX_SINEWAVE, PT_TEXTURE, "|Textures|Generators|Sine wave texture", "Sine wave texture", 25, 0,
     typeid(SineWaveTextureNode)},
    {NT_TEX_CHECKS, PT_TEXTURE, "|Textures|Generators|Checks", "Checks texture", 25, 0, typeid(ChecksTextureNode)},
    {NT_TEX_INVERT, PT_TEXTURE, "|Textures|Mappings|Invert", "Invert texture", 25, 0, typeid(InvertTextureNode)},
    {NT_TEX_MARBLE, PT_TEXTURE, "|Textures|Generators|Marble", "Marble texture", 25, 0, typeid(MarbleTextureNode)},
    {NT_TEX_RGFRACTAL, PT_TEXTURE, "|Textures|Generators|Ridged fractal", "Ridged fractal texture", 25, 0,
     typeid(RidgedFractalTextureNode)},
    {NT_TEX_GRADIENT, PT_TEXTURE, "|Textures|Mappings|Gradient", "Gradient", 14, kE, typeid(GradientTextureNode)},
    {NT_TEX_FALLOFF, PT_TEXTURE, "|Textures|Generators|Falloff map", "Falloff map", 8, kE, typeid(FallofTextureNode)},
    {NT_TEX_COLORCORRECTION, PT_TEXTURE, "|Textures|Mappings|Color correction", "Color correction", 4, kE,
     typeid(ColorCorrectTextureNode)},
    {NT_EMIS_BLACKBODY, PT_EMISSION, "|Emission|Black body", "Black body emission", 49, 0,
     typeid(BlackBodyEmissionNode)},
    {NT_EMIS_TEXTURE, PT_EMISSION, "|Emission|Texture emission", "Texture emission", 50, 0,
     typeid(TextureEmissionNode)},
    {NT_LOCAL_APP_PREFS, PT_UNKNOWN, "", "Local preferences", 26, kI, typeid(LocalAppPreferencesNode)},
    {NT_RENDERTARGET, PT_RENDERTARGET, "|Render target", "Render target", 40, 0, typeid(RenderTargetNode)},
    {NT_ENUM, PT_ENUM, "|Values|Enum value", "Enum value", 29, kT, typeid(EnumNode)},
    {NT_MED_ABSORPTION, PT_MEDIUM, "|Medium|Absorption medium", "Absorption", 1, kE, typeid(AbsorptionMediumNode)},
    {NT_MED_SCATTERING, PT_MEDIUM, "|Medium|Scattering medium", "Scattering", 22, 0, typeid(ScatteringMediumNode)},
    {NT_PHASE_SCHLICK, PT_PHASEFUNCTION, "|Medium|Schlick phase function", "Schlick", 23, 0,
     typeid(SchlickPhaseFunctionNode)},
    {NT_POSTPROCESSING, PT_POSTPROCESSING, "|Render settings|Post processing", "Post processing", 43, 0,
     typeid(PostprocNode)},
    {NT_CAM_PANORAMIC, PT_CAMERA, "|Cameras|Panoramic camera", "Panoramic camera", 41, kE, typeid(PanoramicCameraNode)},
    {NT_TEX_DIRT, PT_TEXTURE, "|Textures|Generators|Dirt texture", "Dirt texture", 25, 0, typeid(DirtTextureNode)},
    {NT_OBJECTLAYER_MAP, PT_GEOMETRY, "|Geometry|Object layer map", "Object layer map", 34, kE,
     typeid(MeshPropertyMapMapNode)},
    {NT_OBJECTLAYER, PT_OBJECTLAYER, "|Object layer|Object layer", "Object layer", 19, 0, typeid(ObjectlayerNode)},
    {NT_TRANSFORM_2D, PT_TRANSFORM, "|Transforms|2D transformation", "2D transformation", 47, kE,
     typeid(Transform2dNode)},
    {NT_TRANSFORM_VALUE, PT_TRANSFORM, "|Transforms|Transform value", "Transform value", 47, 0,
     typeid(TransformValueNode)},
    {NT_ANNOTATION, PT_UNKNOWN, "|Other|Note", "Note", 3, 0, typeid(AnnotationNode)},
    {NT_KERN_MATPREVIEW, PT_KERNEL, "Material preview kernel", "Material preview kernel", 45, kI,
     typeid(MatPreviewKernelNode)},
    {NT_PROJECT_SETTINGS, PT_UNKNOWN, "Project settings", "Project settings", 26, 0, typeid(ProjectSettingsNode)},
    {NT_SPLIT_PANE, PT_WORK_PANE, "Split pane", "Split pane", 26, kE, typeid(SplitPaneNode)},
    {NT_WORK_PANE, PT_WORK_PANE, "Work pane", "Work pane", 26, 0, typeid(WorkPaneNode)},
    {NT_PROJ_CYLINDRICAL, PT_PROJECTION, "|Projection|Cylindrical", "Cylindrical", 26, 0, typeid(ProjectionNode)},
    {NT_PROJ_LINEAR, PT_PROJECTION, "|Projection|XYZ to UVW", "XYZ to UVW", 26, 0, typeid(ProjectionNode)},
    {NT_PROJ_PERSPECTIVE, PT_PROJECTION, "|Projection|Perspective", "Perspective", 26, 0, typeid(ProjectionNode)},
    {NT_PROJ_SPHERICAL, PT_PROJECTION, "|Projection|Spherical", "Spherical", 26, 0, typeid(ProjectionNode)},
    {NT_PROJ_UVW, PT_PROJECTION, "|Projection|Mesh UV", "Mesh UV projection", 26, 0, typeid(UvwProjectionNode)},
    {NT_PROJ_BOX, PT_PROJECTION, "|Projection|Box", "Box", 26, 0, typeid(ProjectionNode)},
    {NT_DISPLACEMENT, PT_DISPLACEMENT, "|Displacement|Displacement", "Displacement", 7, 0, typeid(DisplacementNode)},
    {NT_TEX_RANDOMCOLOR, PT_TEXTURE, "|Textures|Generators|Random color texture", "Random color texture", 25, 0,
     typeid(RandomColorTextureNode)},
    {NT_IMPORT_ALEMBIC_PREFS, PT_UNKNOWN, "", "Alembic import preferences", 26, kI,
     typeid(ImportAlembicPreferencesNode)},
    {NT_IMPORT_OBJ_PREFS, PT_UNKNOWN, "", "OBJ import preferences", 26, kI, typeid(ImportObjPreferencesNode)},
    {NT_STRING, PT_STRING, "|Values|String value", "String value", 31, kT, typeid(StringNode)},
    {NT_RENDER_PASSES, PT_RENDER_PASSES, "|Render settings|Render passes", "Render passes", 39, 0,
     typeid(RenderPassesNode)},
    {NT_TEX_NOISE, PT_TEXTURE, "|Textures|Generators|Noise", "Noise texture", 25, 0, typeid(NoiseTextureNode)},
    {NT_FILE, PT_STRING, "|Values|File name", "File name", 31, kT, typeid(FileNode)},
    {NT_TEX_SIDE, PT_TEXTURE, "|Textures|Generators|Polygon side", "Polygon side", 21, 0, typeid(SideTextureNode)},
    {NT_RENDER_LAYER, PT_RENDER_LAYER, "|Render settings|Render layer", "Render layer", 38, 0, typeid(RenderLayerNode)},
    {NT_GEO_VOLUME, PT_GEOMETRY, "|Geometry|Volume", "Volume", 35, 0, typeid(VolumeNode)},
    {NT_NUB_VERSION, PT_UNKNOWN, "NUB Version", "NUB Version", 26, 0, typeid(NUBVersionNode)},
    {NT_IMPORT_VDB_PREFS, PT_UNKNOWN, "", "VDB import preferences", 26, kI, typeid(ImportVdbPreferencesNode)},
    {NT_CAM_BAKING, PT_CAMERA, "|Cameras|Baking camera", "Baking camera", 41, kE, typeid(BakingCameraNode)},
    {NT_VOLUME_RAMP, PT_VOLUME_RAMP, "|Medium|Volume gradient", "Volume gradient", 14, kE, typeid(GradientTextureNode)},
    {NT_MED_VOLUME, PT_MEDIUM, "|Medium|Volume medium", "Volume medium", 22, 0, typeid(VolumeMediumNode)},
    {NT_ANIMATION_SETTINGS, PT_ANIMATION_SETTINGS, "|Render settings|Animation settings", "Animation settings", 0, 0,
     typeid(AnimationSettingsNode)},
    {NT_FILM_SETTINGS, PT_FILM_SETTINGS, "|Render settings|Film settings", "Film settings", 9, 0,
     typeid(FilmSettingsNode)},
    {NT_DIRECTORY, PT_STRING, "|Values|Directory name", "Directory name", 31, kT, typeid(DirectoryNode)},
    {NT_TEX_W, PT_TEXTURE, "|Textures|W coordinate", "W coordinate", 25, 0, typeid(WTextureNode)},
};

// Holds both linkers of one pin type. They share the pin type and the icon, while type number,
// name and category are listed for each side. There is no flags column because the side alone
// decides the flag.
struct LinkerRow {
    // Used in three ways: as the output type of both linkers, as the type of their single pin, and
    // as the offset from which both type numbers follow.
    NodePinType pinType;
    NodeType inputType;
    // Expected in two places, as the default name of the linker and as the label of its pin.
    const char* inputName;
    const char* inputCategory;
    NodeType outputType;
    const char* outputName;
    const char* outputCategory;
    int32_t iconId;
};

// PT_WORK_PANE and PT_UNKNOWN appear as output types in kOrdinaryTypes but have no pair here. The
// icons cannot be worked out from the position of a row: 80 is skipped, projection uses 26 like
// the projection nodes, and volume ramp has the same 92 as medium.
const LinkerRow kLinkerPairs[] = {
    {PT_ANIMATION_SETTINGS, NT_IN_ANIMATION_SETTINGS, "Animation settings in", "|Input|Animation settings in",
     NT_OUT_ANIMATION_SETTINGS, "Animation settings out", "|Output|Animation settings out", 77},
    {PT_BOOL, NT_IN_BOOL, "Bool in", "|Input|Bool in", NT_OUT_BOOL, "Bool out", "|Output|Bool out", 78},
    {PT_CAMERA, NT_IN_CAMERA, "Camera in", "|Input|Camera in", NT_OUT_CAMERA, "Camera out", "|Output|Camera out", 79},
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
    {PT_IMAGER, NT_IN_IMAGER, "Imager in", "|Input|Imager in", NT_OUT_IMAGER, "Imager out", "|Output|Imager out", 88},
    {PT_INT, NT_IN_INT, "Int in", "|Input|Int in", NT_OUT_INT, "Int out", "|Output|Int out", 89},
    {PT_KERNEL, NT_IN_KERNEL, "Kernel in", "|Input|Kernel in", NT_OUT_KERNEL, "Kernel out", "|Output|Kernel out", 90},
    {PT_MATERIAL, NT_IN_MATERIAL, "Material in", "|Input|Material in", NT_OUT_MATERIAL, "Material out",
     "|Output|Material out", 91},
    {PT_MEDIUM, NT_IN_MEDIUM, "Medium in", "|Input|Medium in", NT_OUT_MEDIUM, "Medium out", "|Output|Medium out", 92},
    {PT_OBJECTLAYER, NT_IN_OBJECTLAYER, "Object layer in", "|Input|Object layer in", NT_OUT_OBJECTLAYER,
     "Object layer out", "|Output|Object layer out", 93},
    {PT_PHASEFUNCTION, NT_IN_PHASEFUNCTION, "Phase function in", "|Input|Phase function in", NT_OUT_PHASEFUNCTION,
     "Phase function out", "|Output|Phase function out", 94},
    {PT_POSTPROCESSING, NT_IN_POSTPROCESSING, "Post processing in", "|Input|Post processing in", NT_OUT_POSTPROCESSING,
     "Post processing out", "|Output|Post processing out", 95},
    {PT_PROJECTION, NT_IN_PROJECTION, "Projection in", "|Input|Projection in", NT_OUT_PROJECTION, "Projection out",
     "|Output|Projection out", 26},
    {PT_RENDER_LAYER, NT_IN_RENDER_LAYER, "Render layer in", "|Input|Render layer in", NT_OUT_RENDER_LAYER,
     "Render layer out", "|Output|Render layer out", 96},
    {PT_RENDER_PASSES, NT_IN_RENDER_PASSES, "Render passes in", "|Input|Render passes in", NT_OUT_RENDER_PASSES,
     "Render passes out", "|Output|Render passes out", 97},
    {PT_RENDERTARGET, NT_IN_RENDERTARGET, "Render target in", "|Input|Render target in", NT_OUT_RENDERTARGET,
     "Render target out", "|Output|Render target out", 98},
    {PT_STRING, NT_IN_STRING, "String in", "|Input|String in", NT_OUT_STRING, "String out", "|Output|String out", 99},
    {PT_TEXTURE, NT_IN_TEXTURE, "Texture in", "|Input|Texture in", NT_OUT_TEXTURE, "Texture out", "|Output|Texture out",
     100},
    {PT_TRANSFORM, NT_IN_TRANSFORM, "Transform in", "|Input|Transform in", NT_OUT_TRANSFORM, "Transform out",
     "|Output|Transform out", 101},
    {PT_VOLUME_RAMP, NT_IN_VOLUME_RAMP, "Volume ramp in", "|Input|Volume ramp in", NT_OUT_VOLUME_RAMP,
     "Volume ramp out", "|Output|Volume ramp out", 92},
};

// The type as created by its creator in a graph.
NodeType createdType(const TypeRow& row) {
    // _NT_FLOAT2 and _NT_FLOAT3 become NT_FLOAT, _NT_INT2 becomes NT_INT, and a type such as
    // NT_BOOL stays itself. Another type whose creator makes a node of a different type would need
    // its own branch here, or the type and name checks would fail for its row.
    return row.type == _NT_FLOAT2 || row.type == _NT_FLOAT3 ? NT_FLOAT : row.type == _NT_INT2 ? NT_INT : row.type;
}

// Shared by the ordinary and the linker test. It uses only EXPECT checks, so one call reports each
// wrong field instead of stopping at the first, and the caller carries on afterwards. The checks
// do not say which type they belong to, which is why both callers set a SCOPED_TRACE before
// calling.
void expectHeader(const NodeInfo& info, NodePinType outputType, const char* category, const char* defaultName,
                  int32_t iconId, uint32_t flags) {
    EXPECT_EQ(info.outputType, outputType);
    // STREQ compares the characters. EXPECT_EQ on two plain C strings would compare their
    // addresses, and equal literals in different source files need not share one.
    EXPECT_STREQ(info.category, category);
    EXPECT_STREQ(info.defaultName, defaultName);
    EXPECT_EQ(info.iconId, iconId);
    // Either linker bit makes a linker, but only the output bit makes an output linker. An input
    // linker must therefore give true and false for these two fields, an output linker true and
    // true, and an ordinary type false and false.
    EXPECT_EQ(info.isLinker, (flags & (NODE_INPUT_LINKER | NODE_OUTPUT_LINKER)) != 0);
    EXPECT_EQ(info.isOutputLinker, (flags & NODE_OUTPUT_LINKER) != 0);
    // A masked flag has the value of its bit, which need not be 1, so it is turned into a bool
    // before it is compared with the field.
    EXPECT_EQ(info.takesPinDefaultValues, (flags & NODE_TAKES_PIN_DEFAULT) != 0);
    EXPECT_EQ(info.evaluatesPins, (flags & NODE_EVALUATES_PINS) != 0);
    EXPECT_EQ(info.isInternal, (flags & NODE_INTERNAL) != 0);
    // Since the colour is derived, two types with the same output type must also have the same
    // colour.
    EXPECT_EQ(info.colour, pinTypeColour(outputType));
}

// Takes the graph and add() from SceneTest unchanged. GoogleTest constructs a new fixture object
// for each TEST_F.
class NodeTypeTableTest : public SceneTest {};

// Checks the registry entry of each row first and then the node made from it. The header belongs
// to the type of the row, but the type and name of the node belong to createdType(row). For
// _NT_INT2 the header must show icon 28 and the category Int2 value, while the node must report
// NT_INT, whose own row has icon 29.
TEST_F(NodeTypeTableTest, EveryOrdinaryTypeHasItsHeaderAndCreatesItsClass) {
    // The loop would pass just as well with a row missing, so the size is checked separately.
    ASSERT_EQ(std::size(kOrdinaryTypes), 96u);
    for (const TypeRow& row : kOrdinaryTypes) {
        // Adds the type number to every failure raised until the end of this pass, including those
        // inside expectHeader.
        SCOPED_TRACE(testing::Message() << "type " << row.type);
        const NodeInfo* info = ItemRegistry::instance().nodeInfo(row.type);
        // Ends the whole test and not just this pass, because the next lines dereference info.
        // Rows after the failing one are then left unchecked.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->type, row.type);
        expectHeader(*info, row.outputType, row.category, row.defaultName, row.iconId, row.flags);
        Node* node = add(row.type);
        ASSERT_NE(node, nullptr);
        // Node is polymorphic, so typeid on the dereferenced pointer gives the class of the actual
        // object and not Node. With a null pointer it would throw std::bad_typeid, hence the
        // assertion before it.
        EXPECT_EQ(typeid(*node), row.nodeClass);
        EXPECT_EQ(node->type(), createdType(row));
        // The name is taken from the entry of the created type, since a node made from an old
        // value type carries the description of the current one.
        EXPECT_EQ(node->name(), ItemRegistry::instance().nodeInfo(createdType(row))->defaultName);
    }
}

TEST_F(NodeTypeTableTest, EveryLinkerPairFollowsTheLinkerRule) {
    ASSERT_EQ(std::size(kLinkerPairs), 26u);
    for (const LinkerRow& row : kLinkerPairs) {
        SCOPED_TRACE(testing::Message() << "pin type " << row.pinType);
        // The type numbers are built from the pin type. PT_TEXTURE is 5, so its input linker is
        // 20005 and its output linker 30005. A new pin type has to keep to this numbering for its
        // linkers to pass.
        EXPECT_EQ(row.inputType, 20000 + row.pinType);
        EXPECT_EQ(row.outputType, 30000 + row.pinType);
        // Turns the row into two entries of the same shape, so that one loop body checks both ends
        // and each end gets the flag that fits it.
        const struct {
            NodeType type;
            const char* name;
            const char* category;
            uint32_t flags;
        } sides[] = {{row.inputType, row.inputName, row.inputCategory, NODE_INPUT_LINKER},
                     {row.outputType, row.outputName, row.outputCategory, NODE_OUTPUT_LINKER}};
        for (const auto& side : sides) {
            const NodeInfo* info = ItemRegistry::instance().nodeInfo(side.type);
            ASSERT_NE(info, nullptr);
            expectHeader(*info, row.pinType, side.category, side.name, row.iconId, side.flags);
            // Has to hold before the first element is read below.
            ASSERT_EQ(info->pinInfoCount, 1u);
            const NodePinInfo& pin = info->pinInfos[0];
            // The same pin id is expected on both sides: an output linker also receives its value
            // through P_INPUT.
            EXPECT_EQ(pin.id, P_INPUT);
            EXPECT_EQ(pin.type, row.pinType);
            EXPECT_STREQ(pin.label, side.name);
            EXPECT_STREQ(pin.description, "");
            EXPECT_STREQ(pin.groupName, "");
            // Names no default node, so the description gives a new linker nothing to put into its
            // pin.
            EXPECT_EQ(pin.defaultNodeType, NT_UNKNOWN);
            // Together the two limits leave the window open: the pin is there from version 0 on
            // and is never retired.
            EXPECT_EQ(pin.minVersion, 0u);
            EXPECT_EQ(pin.endVersion, kEndVersionNever);
            Node* node = add(side.type);
            ASSERT_NE(node, nullptr);
            // One class stands behind all 52 linker types, so only the description separates them.
            EXPECT_EQ(typeid(*node), typeid(LinkerNode));
        }
    }
}

// The label of a linker pin is not a fixed text from the description. It equals the default name
// at first and the new name after setName, seen through the same pin pointer, so renaming must not
// leave the pin with an outdated label.
TEST_F(NodeTypeTableTest, LinkerPinLabelFollowsTheLinkerName) {
    Node* linker = add(NT_IN_TEXTURE);
    ASSERT_NE(linker, nullptr);
    // Written as a plain number, so this also fails if the constant itself is renumbered.
    EXPECT_EQ(linker->type(), 20005u);
    EXPECT_STREQ(linker->info().category, "|Input|Texture in");
    EXPECT_EQ(linker->info().iconId, 100);
    NodePin* pin = linker->pin(P_INPUT);
    ASSERT_NE(pin, nullptr);
    // Building a std::string makes the comparison go by content. label() is called afresh after
    // the rename, so the second check does not rest on an earlier result.
    EXPECT_EQ(std::string(pin->label()), "Texture in");
    linker->setName("Albedo");
    EXPECT_EQ(std::string(pin->label()), "Albedo");
}

// Both nodes are ProjectionNode objects, so the class alone cannot tell which description applies.
// The creator has to hand on the description of the requested type. If it were tied to the class,
// box and sphere would share one info object and one name.
TEST_F(NodeTypeTableTest, SharedClassesKeepTheDescriptionTheyAreAskedFor) {
    Node* box = add(NT_PROJ_BOX);
    Node* sphere = add(NT_PROJ_SPHERICAL);
    ASSERT_NE(dynamic_cast<ProjectionNode*>(box), nullptr);
    ASSERT_NE(dynamic_cast<ProjectionNode*>(sphere), nullptr);
    // Compares addresses: the two nodes must refer to separate NodeInfo objects.
    EXPECT_NE(&box->info(), &sphere->info());
    EXPECT_EQ(box->name(), "Box");
    EXPECT_EQ(sphere->name(), "Spherical");
}

TEST_F(NodeTypeTableTest, OldValueTypesAreMadeAsTheCurrentOnes) {
    Node* float3 = add(_NT_FLOAT3);
    Node* int2 = add(_NT_INT2);
    ASSERT_NE(float3, nullptr);
    ASSERT_NE(int2, nullptr);
    // 6 is the number of NT_FLOAT and 9, checked below, that of NT_INT, in line with createdType.
    EXPECT_EQ(float3->type(), 6u);
    // This is the category of the current type. The registry entry of _NT_FLOAT3 itself has Float3
    // value, so the node must not point to that entry.
    EXPECT_STREQ(float3->info().category, "|Values|Float value");
    EXPECT_EQ(int2->type(), 9u);
}

// Constructing a NodeInfo is enough to register it under its type, so the test needs no separate
// call to cause the clash. The registry has to keep the entry it already has and log the attempt.
TEST_F(NodeTypeTableTest, ASecondDescriptionOfATypeLeavesTheFirst) {
    const NodeInfo* first = ItemRegistry::instance().nodeInfo(NT_TEX_CHECKS);
    // Must exist before the second description does, because the message is logged while that
    // object is being constructed.
    testsupport::LogCapture log;
    // A local object that is gone when the test ends. If the registry took it in place of the
    // first, later lookups of NT_TEX_CHECKS would return a dangling pointer.
    const NodeInfo second(NT_TEX_CHECKS, PT_TEXTURE, "|Textures|Other checks", "Other", 1, 0, ChecksTextureNode::create,
                          nullptr, 0, nullptr, 0);
    EXPECT_EQ(ItemRegistry::instance().nodeInfo(NT_TEX_CHECKS), first);
    // 45 is the number of NT_TEX_CHECKS. The count must be exactly one, so neither silence nor a
    // repeated message passes.
    EXPECT_EQ(log.count("Tried to register multiple node infos under the same type 45"), 1);
}

// These types have a number but no registry entry. The lookup gives null, and creation must then
// give null as well instead of a node without a description.
TEST_F(NodeTypeTableTest, TypesWithoutDescriptionCannotBeCreated) {
    for (NodeType type : {_NT_CAMERARESPONSE, _NT_REMOTE_APP_PREFS}) {
        EXPECT_EQ(ItemRegistry::instance().nodeInfo(type), nullptr);
        EXPECT_EQ(add(type), nullptr);
    }
}

}  // namespace
}  // namespace nodetypes_test
