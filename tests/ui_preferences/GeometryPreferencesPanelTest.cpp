// The geometry import settings panel on the sets of the real preference nodes: the sections each set gets and
// where they go, every control changed by hand and written into a fresh set, the enable rules, and that
// nothing is written before apply and nothing evaluated by applyToItem.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "nodes/Attribute.h"
#include "nodes/TypeRegistry.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "preferences/AlembicImportPrefsComponent.h"
#include "preferences/CommonGeometryImportPrefsComponent.h"
#include "preferences/GeometryPreferencesPanel.h"
#include "preferences/ObjImportPrefsComponent.h"
#include "testsupport/LogCapture.h"

namespace prefstest {
namespace {

class GeometryPanel : public PanelTest {
protected:
    Node* obj = add(NT_IMPORT_OBJ_PREFS);
    Node* alembic = add(NT_IMPORT_ALEMBIC_PREFS);
};

std::vector<int> itemIds(const juce::ComboBox& box) {
    std::vector<int> ids;
    for (int i = 0; i < box.getNumItems(); ++i) ids.push_back(box.getItemId(i));
    return ids;
}

TEST_F(GeometryPanel, TheObjSetGetsTheCommonAndObjSections) {
    GeometryPreferencesPanel panel(obj->attributes(), false);
    EXPECT_EQ(panel.commonSection().getBounds(), juce::Rectangle<int>(0, 0, 540, 446));
    ASSERT_NE(panel.objSection(), nullptr);
    EXPECT_EQ(panel.objSection()->getBounds(), juce::Rectangle<int>(0, 454, 540, 452));
    EXPECT_EQ(panel.smoothGroupsToggle(), nullptr);
    EXPECT_EQ(panel.alembicSection(), nullptr);
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 540, 906));
    show(panel, 540, 906);
    screenshot();
}

TEST_F(GeometryPanel, TheReducedFormShowsOnlyTheSmoothingGroupsToggle) {
    GeometryPreferencesPanel panel(obj->attributes(), true);
    EXPECT_EQ(panel.objSection(), nullptr);
    ASSERT_NE(panel.smoothGroupsToggle(), nullptr);
    EXPECT_EQ(panel.smoothGroupsToggle()->getName(), "smooth_interpolatewithsmoothgroups");
    EXPECT_EQ(panel.smoothGroupsToggle()->getButtonText(), "import smoothing groups");
    EXPECT_EQ(panel.getHeight(), 494);
    show(panel, 540, 494);
    EXPECT_EQ(panel.smoothGroupsToggle()->getBounds(), juce::Rectangle<int>(8, 462, 392, 24));
    screenshot();
}

TEST_F(GeometryPanel, ASetWithNeitherGroupGetsTheCommonSectionAlone) {
    AttributeSet meshOnly(meshImportAttributeInfos().infoSetForVersion(kCurrentSceneVersion));
    GeometryPreferencesPanel panel(meshOnly, true);
    EXPECT_EQ(panel.objSection(), nullptr);
    EXPECT_EQ(panel.smoothGroupsToggle(), nullptr);
    EXPECT_EQ(panel.alembicSection(), nullptr);
    EXPECT_EQ(panel.getHeight(), 454);
    show(panel, 540, 454);
    screenshot();
}

TEST_F(GeometryPanel, TheAlembicSetGetsTheCommonAndAlembicSections) {
    GeometryPreferencesPanel panel(alembic->attributes(), false);
    ASSERT_NE(panel.alembicSection(), nullptr);
    EXPECT_EQ(panel.objSection(), nullptr);
    EXPECT_EQ(panel.alembicSection()->getY(), 454);
    EXPECT_EQ(panel.getHeight(), 454 + panel.alembicSection()->getHeight());
    show(panel, 540, panel.getHeight());
    screenshot();
    // The sections follow the panel's width; their heights stay.
    panel.setSize(700, panel.getHeight());
    EXPECT_EQ(panel.commonSection().getBounds(), juce::Rectangle<int>(0, 0, 700, 446));
    EXPECT_EQ(panel.alembicSection()->getWidth(), 700);
}

TEST_F(GeometryPanel, SectionsTestTheirGroups) {
    EXPECT_TRUE(CommonGeometryImportPrefsComponent::appliesTo(obj->attributes()));
    EXPECT_TRUE(ObjImportPrefsComponent::appliesTo(obj->attributes()));
    EXPECT_FALSE(AlembicImportPrefsComponent::appliesTo(obj->attributes()));
    EXPECT_TRUE(AlembicImportPrefsComponent::appliesTo(alembic->attributes()));
    EXPECT_FALSE(ObjImportPrefsComponent::appliesTo(alembic->attributes()));
}

TEST_F(GeometryPanel, AlembicTogglesAreNamedAndExplainedByTheirAttributes) {
    GeometryPreferencesPanel panel(alembic->attributes(), false);
    AlembicImportPrefsComponent& section = *panel.alembicSection();
    for (const AttributeId id : {A_ABCIMP_IMPORT_GEOMETRY, A_ABCIMP_IMPORT_CAMERAS, A_ABCIMP_EXTRA_CAMERA_INPUTS,
                                 A_ABCIMP_MERGE_MATERIALS, A_ABCIMP_LOAD_OBJECTS, A_ABCIMP_MERGE_OBJECTS,
                                 A_ABCIMP_DETECT_INSTANCES, A_ABCIMP_SUBDIV_ALL_MESHES}) {
        juce::ToggleButton* toggle = section.toggleFor(id);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->getName(), TypeRegistry::instance().attributeIdName(id));
        EXPECT_EQ(toggle->getTooltip(), alembicImportAttributeInfos().find(id).first->description);
        EXPECT_EQ(toggle->getToggleState(), alembic->attributes().attribute(id).getBool());
    }
}

// One control changed by hand and the value its attribute then holds in a fresh set.
struct Edit {
    const char* what;
    AttributeId id;
    std::function<void()> change;
    std::function<void(const Attribute&)> check;
};

std::function<void(const Attribute&)> isInt(int expected) {
    return [expected](const Attribute& a) { EXPECT_EQ(a.getInt(), expected); };
}
std::function<void(const Attribute&)> isBool(bool expected) {
    return [expected](const Attribute& a) { EXPECT_EQ(a.getBool(), expected); };
}
std::function<void(const Attribute&)> isFloat(float expected) {
    return [expected](const Attribute& a) { EXPECT_FLOAT_EQ(a.getFloat(), expected); };
}

TEST_F(GeometryPanel, EveryControlChangedByHandIsWrittenIntoAFreshSet) {
    obj->attributes().attribute(A_GEOIMP_SCALE_UNIT).setInt(15);
    GeometryPreferencesPanel panel(obj->attributes(), false);
    show(panel, 540, 906);
    CommonGeometryImportPrefsComponent& common = panel.commonSection();
    ObjImportPrefsComponent& objSection = *panel.objSection();

    // A stored unit without an item shows none.
    EXPECT_EQ(common.unitBox().getSelectedId(), 0);
    EXPECT_TRUE(common.unitBox().getText().isEmpty());
    EXPECT_EQ(itemIds(common.subdivisionSchemeBox()), (std::vector<int>{1, 4, 2, 3}));
    EXPECT_EQ(common.unitBox().getNumItems(), 14);
    EXPECT_EQ(common.unitBox().getItemText(13), "Poser native unit");

    const AttributeSet& stored = obj->attributes();
    const auto flipped = [&stored](AttributeId id) { return isBool(!stored.attribute(id).getBool()); };
    std::vector<Edit> edits = {
        {"winding order", A_WINDING_ORDER, [&] { chooseByKeys(common.windingOrderBox(), 1); }, isInt(2)},
        {"object layers", A_GEOIMP_OBJECT_LAYER_IMPORT, [&] { chooseByKeys(common.objectLayersBox(), 2); },
         isInt(3)},
        {"vertex normals", A_GEOIMP_LOAD_VERTEX_NORMALS, [&] { clickToggle(common.loadVertexNormalsToggle()); },
         flipped(A_GEOIMP_LOAD_VERTEX_NORMALS)},
        {"smoothing angle", A_GEOIMP_MAX_SMOOTH_ANGLE, [&] { typeValue(common.maxSmoothAngleBox(), "45"); },
         isFloat(45.0f)},
        {"hair thickness", A_GEOIMP_DEFAULT_HAIR_THICKNESS, [&] { typeValue(common.hairThicknessBox(), "0.5"); },
         isFloat(0.5f)},
        {"Segment count", A_GEOIMP_DEFAULT_HAIR_INTERPOLATION,
         [&] { chooseByKeys(common.hairInterpolationBox(), 1); }, isInt(1)},
        {"subdivision level", A_SUBD_LEVEL, [&] { typeValue(common.subdivisionLevelBox(), "3"); }, isInt(3)},
        {"Catmull Clark (Smooth variant)", A_SUBD_SCHEME, [&] { chooseByKeys(common.subdivisionSchemeBox(), 1); },
         isInt(4)},
        {"sharpness", A_SUBD_SHARPNESS, [&] { typeValue(common.subdivisionSharpnessBox(), "2.5"); },
         isFloat(2.5f)},
        {"boundary None", A_SUBD_BOUND_INTERP, [&] { chooseByKeys(common.boundaryInterpolationBox(), 0); },
         isInt(1)},
        {"Boundaries", A_SUBD_FVR_BOUND_INTERP, [&] { chooseByKeys(common.faceVaryingInterpolationBox(), 3); },
         isInt(4)},
        {"glossy specular scale", A_OBJIMP_GLOSSY_SPECULAR_SCALE,
         [&] { typeValue(objSection.glossySpecularScaleBox(), "0.25"); }, isFloat(0.25f)},
        {"sRGB", A_OBJIMP_COLOR_SPACE, [&] { chooseByKeys(objSection.colorSpaceBox(), 1); }, isInt(1)},
        {"unit left alone", A_GEOIMP_SCALE_UNIT, [] {}, isInt(0)},
    };
    for (const AttributeId id :
         {A_OBJIMP_SMOOTH_GROUPS_AS_BOUNDARIES, A_OBJIMP_IMPORT_MATERIALS, A_OBJIMP_DIFFUSE, A_OBJIMP_GLOSSY,
          A_OBJIMP_SPECULAR, A_OBJIMP_IMPORT_IMAGE_TEXTURES, A_OBJIMP_TEX_DIFFUSE, A_OBJIMP_TEX_DIFFUSE_AS_FLOAT,
          A_OBJIMP_TEX_SPECULAR, A_OBJIMP_TEX_SPECULAR_AS_FLOAT, A_OBJIMP_TEX_ROUGHNESS,
          A_OBJIMP_TEX_ROUGHNESS_AS_FLOAT, A_OBJIMP_TEX_BUMP, A_OBJIMP_TEX_BUMP_USE_SCALE, A_OBJIMP_TEX_BUMP_AS_FLOAT,
          A_OBJIMP_TEX_OPACITY, A_OBJIMP_TEX_AUTO_ALPHA_IMAGE, A_OBJIMP_TEX_OPACITY_AS_FLOAT,
          A_OBJIMP_INVERT_OPACITY_TEX, A_OBJIMP_INVERT_OPACITY_VALUE}) {
        juce::ToggleButton* toggle = objSection.toggleFor(id);
        ASSERT_NE(toggle, nullptr) << TypeRegistry::instance().attributeIdName(id);
        edits.push_back({TypeRegistry::instance().attributeIdName(id), id, [this, toggle] { clickToggle(*toggle); },
                         flipped(id)});
    }
    for (const Edit& edit : edits) edit.change();
    screenshot("edited");

    AttributeSet fresh(obj->attributes().infoSet());
    panel.applyTo(fresh);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.check(fresh.attribute(edit.id));
    }
    EXPECT_TRUE(fresh.dirty());
    // The panel wrote into the fresh set only.
    EXPECT_EQ(obj->attributes().attribute(A_GEOIMP_SCALE_UNIT).getInt(), 15);
}

TEST_F(GeometryPanel, AlembicTogglesByHandAndTheirEnableRules) {
    alembic->attributes().attribute(A_ABCIMP_IMPORT_CAMERAS).setBool(false);
    alembic->attributes().attribute(A_ABCIMP_EXTRA_CAMERA_INPUTS).setBool(true);
    GeometryPreferencesPanel panel(alembic->attributes(), false);
    show(panel, 540, panel.getHeight());
    AlembicImportPrefsComponent& section = *panel.alembicSection();
    juce::ToggleButton& cameras = *section.toggleFor(A_ABCIMP_IMPORT_CAMERAS);
    juce::ToggleButton& cameraInputs = *section.toggleFor(A_ABCIMP_EXTRA_CAMERA_INPUTS);
    juce::ToggleButton& loadObjects = *section.toggleFor(A_ABCIMP_LOAD_OBJECTS);
    juce::ToggleButton& mergeObjects = *section.toggleFor(A_ABCIMP_MERGE_OBJECTS);
    EXPECT_FALSE(cameraInputs.isEnabled());
    EXPECT_FALSE(mergeObjects.isEnabled()) << "Load object layers. is off by default";
    screenshot("disabled");

    // A disabled toggle keeps and writes the state it shows.
    AttributeSet untouched(alembic->attributes().infoSet());
    panel.applyTo(untouched);
    EXPECT_TRUE(untouched.attribute(A_ABCIMP_EXTRA_CAMERA_INPUTS).getBool());
    EXPECT_TRUE(untouched.attribute(A_ABCIMP_MERGE_OBJECTS).getBool());

    clickToggle(cameraInputs);
    EXPECT_TRUE(cameraInputs.getToggleState()) << "a disabled toggle takes no click";
    clickToggle(cameras);
    EXPECT_TRUE(cameraInputs.isEnabled());
    clickToggle(loadObjects);
    EXPECT_TRUE(mergeObjects.isEnabled());
    clickToggle(mergeObjects);
    clickToggle(cameraInputs);
    for (const AttributeId id : {A_ABCIMP_IMPORT_GEOMETRY, A_ABCIMP_MERGE_MATERIALS, A_ABCIMP_DETECT_INSTANCES,
                                 A_ABCIMP_SUBDIV_ALL_MESHES})
        clickToggle(*section.toggleFor(id));

    AttributeSet fresh(alembic->attributes().infoSet());
    panel.applyTo(fresh);
    EXPECT_TRUE(fresh.attribute(A_ABCIMP_IMPORT_CAMERAS).getBool());
    EXPECT_FALSE(fresh.attribute(A_ABCIMP_EXTRA_CAMERA_INPUTS).getBool());
    EXPECT_TRUE(fresh.attribute(A_ABCIMP_LOAD_OBJECTS).getBool());
    EXPECT_FALSE(fresh.attribute(A_ABCIMP_MERGE_OBJECTS).getBool());
    EXPECT_FALSE(fresh.attribute(A_ABCIMP_IMPORT_GEOMETRY).getBool());
    EXPECT_FALSE(fresh.attribute(A_ABCIMP_MERGE_MATERIALS).getBool());
    EXPECT_TRUE(fresh.attribute(A_ABCIMP_DETECT_INSTANCES).getBool());
    EXPECT_TRUE(fresh.attribute(A_ABCIMP_SUBDIV_ALL_MESHES).getBool());
    // Unticking the controlling toggle disables its dependant again.
    clickToggle(cameras);
    EXPECT_FALSE(cameraInputs.isEnabled());
}

TEST_F(GeometryPanel, PropagateCornersFollowsTheFaceVaryingInterpolation) {
    obj->attributes().attribute(A_SUBD_FVR_BOUND_INTERP).setInt(3);
    GeometryPreferencesPanel panel(obj->attributes(), true);
    show(panel, 540, panel.getHeight());
    CommonGeometryImportPrefsComponent& common = panel.commonSection();
    EXPECT_EQ(common.faceVaryingInterpolationBox().getText(), "Edge and corners");
    EXPECT_TRUE(common.propagateCornersToggle().isEnabled());
    chooseWithPointer(common.faceVaryingInterpolationBox(), 1);
    EXPECT_EQ(common.faceVaryingInterpolationBox().getText(), "Corners only");
    EXPECT_FALSE(common.propagateCornersToggle().isEnabled()) << "disabled at once";
    chooseByKeys(common.faceVaryingInterpolationBox(), 2);
    EXPECT_TRUE(common.propagateCornersToggle().isEnabled());

    obj->attributes().attribute(A_SUBD_FVR_BOUND_INTERP).setInt(1);
    GeometryPreferencesPanel other(obj->attributes(), true);
    EXPECT_FALSE(other.commonSection().propagateCornersToggle().isEnabled());
}

TEST_F(GeometryPanel, SmoothGroupsToggleIsWrittenAfterTheOtherSections) {
    obj->attributes().attribute(A_OBJIMP_SMOOTH_GROUPS_AS_BOUNDARIES).setBool(false);
    GeometryPreferencesPanel panel(obj->attributes(), true);
    show(panel, 540, panel.getHeight());
    clickToggle(*panel.smoothGroupsToggle());
    AttributeSet fresh(obj->attributes().infoSet());
    fresh.attribute(A_OBJIMP_SMOOTH_GROUPS_AS_BOUNDARIES).setBool(false);
    panel.applyTo(fresh);
    EXPECT_TRUE(fresh.attribute(A_OBJIMP_SMOOTH_GROUPS_AS_BOUNDARIES).getBool());
}

TEST_F(GeometryPanel, NothingIsWrittenBeforeApplyAndApplyToItemEvaluatesNothing) {
    obj->evaluate(false, false);
    ASSERT_FALSE(obj->attributes().dirty());
    EvaluationCounter evaluations(changes, obj);
    // One window holds the panels one after the other.
    juce::Component holder;
    show(holder, 540, 906);
    {
        auto panel = GeometryPreferencesPanel::create(obj->attributes(), false);
        holder.addAndMakeVisible(*panel);
        typeValue(panel->commonSection().maxSmoothAngleBox(), "12");
        clickToggle(*panel->objSection()->toggleFor(A_OBJIMP_DIFFUSE));
    }
    for (uint32_t i = 0; i < obj->attributes().count(); ++i)
        EXPECT_FALSE(obj->attributes().attributeIx(i).changed()) << i;
    EXPECT_FALSE(obj->attributes().dirty());

    GeometryPreferencesPanel panel(obj->attributes(), false);
    holder.addAndMakeVisible(panel);
    typeValue(panel.commonSection().maxSmoothAngleBox(), "12");
    panel.applyToItem(obj);
    EXPECT_FLOAT_EQ(obj->attributes().attribute(A_GEOIMP_MAX_SMOOTH_ANGLE).getFloat(), 12.0f);
    EXPECT_TRUE(obj->attributes().attribute(A_GEOIMP_MAX_SMOOTH_ANGLE).changed());
    EXPECT_FALSE(obj->attributes().attribute(A_OBJIMP_DIFFUSE).changed()) << "unchanged values stay unchanged";
    EXPECT_EQ(evaluations.count, 0) << "the caller evaluates";

    testsupport::LogCapture log;
    panel.applyToItem(nullptr);
    EXPECT_TRUE(log.contains("Tried to access null item"));
}

}  // namespace
}  // namespace prefstest
