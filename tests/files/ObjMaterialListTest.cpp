// The material nodes the OBJ material list builds from MTL records, as the import settings steer it.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "files/ObjFileMesh.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"

namespace {

using namespace Veltra;

class ObjMaterialListTest : public nodetypes_test::SceneTest {
protected:
    FileDataRef<ObjFileMesh> mesh{new ObjFileMesh(PackagedFileName(), "")};
    // A material input like those of the mesh node.
    inline static const NodePinInfo kMaterialPin{P_UNKNOWN, PT_MATERIAL, "Material", "Material", "", NT_UNKNOWN, 0,
                                                 NodePinInfo::kNeverDropped};
    Node* holder = add(NT_GEO_MESH);
    NodePin* materialPin = holder->addDynamicPin(kMaterialPin, "Material", false, false);

    AttributeSet& settings() { return *mesh->settings(); }
    NodePin& pin() { return *materialPin; }
    Node* build(const ObjMaterial& record) {
        mesh->objMaterialList().setMaterials(mesh->settings(), FileName(), {record});
        return mesh->objMaterialList().buildMaterial(0, pin(), false);
    }
    static Vec3<float> colourIn(const Node& material, PinId id) {
        const Node* texture = material.pin(id)->source();
        EXPECT_NE(texture, nullptr);
        EXPECT_EQ(texture->type(), NT_TEX_RGB);
        return texture->attributes().attribute(A_VALUE).getFloat3();
    }
};

ObjMaterial shiny(float Ni) {
    ObjMaterial record = defaultObjMaterial();
    record.name = "shiny";
    record.Ks = {0.5f, 0.5f, 0.5f};
    record.Ns = 100.0f;
    record.Ni = Ni;
    return record;
}

TEST_F(ObjMaterialListTest, TheTypeFollowsTheRecordAndTheSwitchedOnTypes) {
    struct Case {
        const char* label;
        ObjMaterial record;
        AttributeId switchedOff;
        bool switchOff;
        NodeType expected;
        bool made;
    };
    const ObjMaterial dull = defaultObjMaterial();
    const std::vector<Case> cases = {
        {"dull is diffuse", dull, A_OBJIMP_DIFFUSE, false, NT_MAT_DIFFUSE, true},
        {"shiny is glossy", shiny(1.0f), A_OBJIMP_DIFFUSE, false, NT_MAT_GLOSSY, true},
        {"refracting is specular", shiny(1.5f), A_OBJIMP_DIFFUSE, false, NT_MAT_SPECULAR, true},
        {"no glossy falls back to diffuse", shiny(1.0f), A_OBJIMP_GLOSSY, true, NT_MAT_DIFFUSE, true},
        {"no specular falls back to diffuse", shiny(1.5f), A_OBJIMP_SPECULAR, true, NT_MAT_DIFFUSE, true},
        {"no diffuse makes nothing", dull, A_OBJIMP_DIFFUSE, true, NT_MAT_DIFFUSE, false},
        {"no materials at all", shiny(1.0f), A_OBJIMP_IMPORT_MATERIALS, true, NT_MAT_GLOSSY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (AttributeId id : {A_OBJIMP_IMPORT_MATERIALS, A_OBJIMP_DIFFUSE, A_OBJIMP_GLOSSY, A_OBJIMP_SPECULAR}) {
            settings().attribute(id).setBool(true);
        }
        if (c.switchOff) settings().attribute(c.switchedOff).setBool(false);
        Node* material = build(c.record);
        EXPECT_EQ(material != nullptr, c.made);
        if (material != nullptr) {
            EXPECT_EQ(material->type(), c.expected);
            EXPECT_EQ(pin().source(), material);
            if (!c.record.name.empty()) {
                EXPECT_EQ(material->name(), c.record.name);
            }
        }
    }
}

TEST_F(ObjMaterialListTest, GlossyValuesComeFromTheRecord) {
    settings().attribute(A_OBJIMP_GLOSSY_SPECULAR_SCALE).setFloat(2.0f);
    ObjMaterial record = shiny(1.0f);
    record.opacity = 0.25f;
    Node* material = build(record);
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(colourIn(*material, P_DIFFUSE).x, 0.7f);
    EXPECT_FLOAT_EQ(colourIn(*material, P_SPECULAR).y, 1.0f);
    EXPECT_NEAR(material->pin(P_ROUGHNESS)->source()->attributes().attribute(A_VALUE).getFloat(), 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(material->pin(P_OPACITY)->source()->attributes().attribute(A_VALUE).getFloat(), 0.25f);

    settings().attribute(A_OBJIMP_INVERT_OPACITY_VALUE).setBool(true);
    material = build(record);
    EXPECT_FLOAT_EQ(material->pin(P_OPACITY)->source()->attributes().attribute(A_VALUE).getFloat(), 0.75f);
}

TEST_F(ObjMaterialListTest, SrgbColoursAreRaisedToThePower22) {
    ObjMaterial record = defaultObjMaterial();
    record.Kd = {0.5f, 0.5f, 0.5f};
    settings().attribute(A_OBJIMP_COLOR_SPACE).setInt(1);
    Node* material = build(record);
    ASSERT_NE(material, nullptr);
    EXPECT_NEAR(colourIn(*material, P_DIFFUSE).x, 0.2176f, 1e-4f);
    settings().attribute(A_OBJIMP_COLOR_SPACE).setInt(0);
    EXPECT_FLOAT_EQ(colourIn(*build(record), P_DIFFUSE).x, 0.5f);
}

TEST_F(ObjMaterialListTest, ResetAfterSaveGivesOneDefaultRecordPerMaterialName) {
    const char* names[] = {"a", "b"};
    settings().attribute(A_MATERIAL_NAMES).setStringArray(makeRef<ConstRefArray<char const*>>(names, 2));
    mesh->objMaterialList().setMaterials(mesh->settings(), FileName("/tmp"), {shiny(1.0f)});
    mesh->objMaterialList().resetAfterSave(settings());
    ASSERT_EQ(mesh->objMaterialList().materialCount(), 2u);
    EXPECT_EQ(mesh->objMaterialList().records()[1].Kd.x, 0.7f);
    EXPECT_TRUE(mesh->objMaterialList().records()[0].name.empty());
    EXPECT_TRUE(mesh->objMaterialList().meshFolder().isEmpty());
}

TEST_F(ObjMaterialListTest, AnEmittingRecordBecomesADiffuseMaterialWithItsRadiance) {
    // The kernels' emission radiance is power x texture colour, so these two carry Ke.
    for (int colourSpace : {0, 1}) {
        SCOPED_TRACE(colourSpace);
        settings().attribute(A_OBJIMP_COLOR_SPACE).setInt(colourSpace);
        ObjMaterial record = shiny(1.0f);  // a specular colour does not make an emitter glossy
        record.Ke = {20.0f, 20.0f, 10.0f};
        Node* material = build(record);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->type(), NT_MAT_DIFFUSE);
        const Node* emission = material->pin(P_EMISSION)->source();
        ASSERT_NE(emission, nullptr);
        EXPECT_EQ(emission->type(), NT_EMIS_TEXTURE);
        EXPECT_FLOAT_EQ(emission->pin(P_POWER)->getFloat(), 20.0f);
        EXPECT_TRUE(emission->pin(P_SURFACE_BRIGHTNESS)->getBool());
        const Vec3<float> colour = colourIn(*emission, P_TEX_OR_EFF);
        EXPECT_FLOAT_EQ(colour.x, 1.0f);
        EXPECT_NEAR(colour.z, colourSpace == 1 ? std::pow(0.5f, 2.2f) : 0.5f, 1e-6f);
    }
    // A record without Ke emits nothing.
    Node* dull = build(defaultObjMaterial());
    ASSERT_NE(dull, nullptr);
    EXPECT_EQ(dull->pin(P_EMISSION)->source(), nullptr);
}

}  // namespace
