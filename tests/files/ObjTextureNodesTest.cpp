// The image texture nodes the OBJ material list makes from the texture files of MTL records, and their
// place in the built materials.
#include <gtest/gtest.h>

#include <sstream>

#include "SceneFixture.h"
#include "files/ObjFileMesh.h"
#include "foundation/FileData.h"
#include "foundation/ImageType.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodetypes/services/FileLoaders.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace {

using namespace Veltra;
using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::writeFileBytes;

// A PNG of 1 x 1 pixels with the given alpha.
std::string pngWithAlpha(unsigned char alpha) {
    // The PNG comes from the program's own image file class: type, size and pixel buffer are set
    // as attributes, then save encodes them. The four buffer bytes must match 1 x 1 pixels of four
    // channels.
    const FileDataRef<FileImage> image = createEmbeddedImageFile("rgba");
    const unsigned char pixel[4] = {10, 20, 30, alpha};
    image->settings()->attribute(A_TYPE).setInt(LDR_RGBA);
    image->settings()->attribute(A_SIZE).setInt2({1, 1});
    image->settings()->attribute(A_BUFFER).setByteArray(makeRef<ConstRefArray<unsigned char>>(pixel, 4));
    std::ostringstream out;
    // A function that returns a value can't use ASSERT_TRUE, so a failed save is reported here and
    // the text is still returned.
    EXPECT_TRUE(image->save(out, nullptr, nullptr));
    return out.str();
}

// Members are built in the order they are declared and destroyed in reverse, so the folder exists
// before the mesh and goes after it, and holder must stay above materialPin, which is made from
// it.
class ObjTextureNodesTest : public nodetypes_test::SceneTest {
protected:
    TempDir dir;
    // The mesh has an empty file name and is not loaded; it serves as the owner of the material
    // list and of the import settings.
    FileDataRef<ObjFileMesh> mesh{new ObjFileMesh(PackagedFileName(), "")};
    inline static const NodePinInfo kMaterialPin{P_UNKNOWN, PT_MATERIAL, "Material", "Material", "", NT_UNKNOWN, 0,
                                                 NodePinInfo::kNeverDropped};
    Node* holder = add(NT_GEO_MESH);
    NodePin* materialPin = holder->addDynamicPin(kMaterialPin, "Material", false, false);

    ObjMaterialList& list() { return mesh->objMaterialList(); }
    AttributeSet& settings() { return *mesh->settings(); }
    void SetUp() override {
        writeFileBytes(dir / "wood.png", pngWithAlpha(255));
        writeFileBytes(dir / "glass.png", pngWithAlpha(100));
        writeFileBytes(dir / "broken.png", "not an image");
        // No records are needed yet, but the list must know the folder, since the tests pass bare
        // names such as "wood.png".
        list().setMaterials(mesh->settings(), FileName(dir.str()), {});
    }
    // Each call makes a new diffuse material on the same pin and hands out its diffuse pin, so a
    // test can ask for several textures in turn.
    NodePin& texturePin() {
        Node* material = materialPin->createNode(NT_MAT_DIFFUSE, 3, "", false, false, {0, 0});
        return *material->pin(P_DIFFUSE);
    }
};

// The name goes in by reference and comes back as the full path, which the node must carry too.
// The power 0.5 arrives in a value node behind the power pin, and the first buffer byte must be
// the red value 10 from pngWithAlpha.
TEST_F(ObjTextureNodesTest, AnImageTextureNamesTheFoundFileAndShowsItsPixels) {
    std::string name = "wood.png";
    Node* texture = list().createImageTexture(texturePin(), name, 0.5f);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->type(), NT_TEX_IMAGE);
    EXPECT_EQ(name, (dir / "wood.png").string());
    EXPECT_EQ(std::string(texture->attributes().attribute(A_FILENAME).getString()), name);
    EXPECT_FLOAT_EQ(texture->pin(P_POWER)->inputNode()->attributes().attribute(A_VALUE).getFloat3().x, 0.5f);
    const auto pixels = texture->attributes().attribute(A_BUFFER).getByteArray();
    ASSERT_TRUE(pixels);
    EXPECT_EQ((*pixels)[0], 10);
}

// Both rows use the same colour image with alpha 100, so the flag alone decides between the alpha
// image and the float image node.
TEST_F(ObjTextureNodesTest, FloatTexturesBecomeAlphaImagesOnlyForColourImagesWithAutoAlpha) {
    struct Case {
        const char* file;
        bool autoAlpha;
        NodeType expected;
    };
    for (const Case& c : {Case{"glass.png", true, NT_TEX_ALPHAIMAGE}, Case{"glass.png", false, NT_TEX_FLOATIMAGE}}) {
        SCOPED_TRACE(c.autoAlpha);
        // A fresh copy for each row, because the call can replace the name with the path it found.
        std::string name = c.file;
        Node* texture = list().createFloatImageTexture(texturePin(), name, c.autoAlpha, 1.0f);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->type(), c.expected);
    }
}

// Two ways to get null: "broken.png" exists but can't be decoded, which is logged and leaves the
// name as it was, while "missing.png" was not written by SetUp.
TEST_F(ObjTextureNodesTest, FilesThatAreMissingOrNoImagesMakeNoNode) {
    LogCapture log;
    std::string broken = "broken.png";
    EXPECT_EQ(list().createImageTexture(texturePin(), broken, 1.0f), nullptr);
    EXPECT_TRUE(log.contains("Didn't succeed to load image")) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(broken, "broken.png");
    // Headless, the chooser of a missing file answers Cancel at once.
    std::string missing = "missing.png";
    EXPECT_EQ(list().createImageTexture(texturePin(), missing, 1.0f), nullptr);
}

TEST_F(ObjTextureNodesTest, MaterialsTakeTheirMapsOrFallBackToTheirValues) {
    // These switches go on before the build, which takes its choice of maps and node types from
    // them.
    for (AttributeId id : {A_OBJIMP_IMPORT_MATERIALS, A_OBJIMP_DIFFUSE, A_OBJIMP_IMPORT_IMAGE_TEXTURES,
                           A_OBJIMP_TEX_DIFFUSE, A_OBJIMP_TEX_OPACITY, A_OBJIMP_TEX_BUMP, A_OBJIMP_INVERT_OPACITY_TEX,
                           A_OBJIMP_TEX_OPACITY_AS_FLOAT, A_OBJIMP_TEX_AUTO_ALPHA_IMAGE}) {
        settings().attribute(id).setBool(true);
    }
    ObjMaterial record = defaultObjMaterial();
    record.diffuseMap = "wood.png";
    record.opacityMap = "glass.png";
    // No such file exists, so this also checks that a map that can't be found does not stop the
    // material from being built.
    record.bumpMap = "missing.png";
    // This replaces the empty list from SetUp. The folder is the same, so the two existing names
    // resolve as in the tests above.
    list().setMaterials(mesh->settings(), FileName(dir.str()), {record});
    Node* material = list().buildMaterial(0, *materialPin, false);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->pin(P_DIFFUSE)->source()->type(), NT_TEX_IMAGE);
    const Node* opacity = material->pin(P_OPACITY)->source();
    // A colour image with alpha as the opacity map of an auto-alpha import.
    EXPECT_EQ(opacity->type(), NT_TEX_ALPHAIMAGE);
    EXPECT_TRUE(opacity->pin(P_INVERT)->inputNode()->attributes().attribute(A_VALUE).getBool());
    // The found path replaces the name in the record, so a later build uses it.
    EXPECT_EQ(list().records()[0].diffuseMap, (dir / "wood.png").string());

    // Image textures switched off: the values serve.
    settings().attribute(A_OBJIMP_IMPORT_IMAGE_TEXTURES).setBool(false);
    // Same record, same pin: only the image switch has changed since the first build, so the plain
    // colour and float nodes are due to it alone.
    material = list().buildMaterial(0, *materialPin, false);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->pin(P_DIFFUSE)->source()->type(), NT_TEX_RGB);
    EXPECT_EQ(material->pin(P_OPACITY)->source()->type(), NT_TEX_FLOAT);
}

}  // namespace
