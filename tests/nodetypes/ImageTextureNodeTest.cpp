// The image texture node against a scripted image format: one shared resource per file and kind and its
// reloads, the way back after a failed load, embedded pixels, interactive creation, what a scene stores, the
// spherical mapping of environment images and the conversion of the old UV scale.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ImageDoubles.h"
#include "SceneFixture.h"
#include "nodes/NodePin.h"
#include "services/FileChooser.h"
#include "nodetypes/nodes/TextureNodes.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// The loader member swaps in the fake image hooks before a test body runs and puts the old ones
// back when the fixture goes away. Its load count rises only when a new resource is built, not
// when a registered one is shared or the file is unknown.
class ImageTextureNodeTest : public SceneTest {
protected:
    testdoubles::FakeImageLoader loader;

    // Without a file the node is added but not evaluated here. The cast is unchecked, so the type
    // has to be one that creates an ImageTextureNode.
    ImageTextureNode* image(NodeType type, const std::string& file = "", const std::string& name = "") {
        auto* node = static_cast<ImageTextureNode*>(add(type, name));
        if (!file.empty()) setFile(node, file);
        return node;
    }
    // Evaluates at once, so the load, the fallback or the clearing is over when this returns.
    // Unlike image(), it passes an empty name on, which is how a test clears the file.
    static void setFile(Node* node, const std::string& file) {
        node->attributes().attribute(A_FILENAME).setString(file.c_str());
        evaluate(node);
    }
    static void evaluate(Node* node) {
        node->attributes().markDirty(true);
        node->evaluate(false, true);
    }
    static std::string text(const Node* node, AttributeId id) { return node->attributes().attribute(id).getString(); }
    // The first pixel byte tells the loads of the fake format apart.
    static int pixelSerial(const Node* node) {
        const auto buffer = node->attributes().attribute(A_BUFFER).getByteArray();
        // A pixel byte lies between 0 and 255, so -1 for a missing or empty buffer cannot be
        // mistaken for a load.
        return buffer && !buffer->empty() ? (*buffer)[0] : -1;
    }
};

TEST_F(ImageTextureNodeTest, NodesOnOneFileShareItAndFollowAReloadThroughEitherOfThem) {
    loader.files["/i/wood.png"] = LDR_RGBA;
    ImageTextureNode* a = image(NT_TEX_IMAGE, "/i/wood.png");
    ImageTextureNode* b = image(NT_TEX_IMAGE, "/i/wood.png");
    ASSERT_NE(a->fileImage(), nullptr);
    EXPECT_EQ(a->fileImage(), b->fileImage());
    EXPECT_EQ(loader.loads, 1);
    // The loader counts up before it builds the file, so the first load carries serial 1.
    EXPECT_EQ(pixelSerial(b), 1);

    // Only a is evaluated after this, yet b has to follow. Called without attributes, the fake
    // loader would hand back the registered resource, so a count of 2 shows that the reload really
    // went past it.
    a->attributes().attribute(A_RELOAD).setBool(true);
    evaluate(a);
    EXPECT_EQ(loader.loads, 2);
    EXPECT_EQ(a->fileImage(), b->fileImage());
    EXPECT_EQ(pixelSerial(a), 2);
    EXPECT_EQ(pixelSerial(b), 2);  // b switched to the new resource and took its pixels
    EXPECT_FALSE(a->attributes().attribute(A_RELOAD).getBool());

    // Evaluating again without the flag loads nothing.
    evaluate(b);
    EXPECT_EQ(loader.loads, 2);
}

TEST_F(ImageTextureNodeTest, GreyscaleAndColourNodesHoldResourcesOfTheirOwnKind) {
    loader.files["/i/mask.png"] = LDR_RGBA;
    ImageTextureNode* grey = image(NT_TEX_FLOATIMAGE, "/i/mask.png");
    ImageTextureNode* rgb = image(NT_TEX_IMAGE, "/i/mask.png");
    ImageTextureNode* alpha = image(NT_TEX_ALPHAIMAGE, "/i/mask.png");
    ASSERT_NE(grey->fileImage(), nullptr);
    ASSERT_NE(rgb->fileImage(), nullptr);
    // The kind is part of the key under which the loader looks up resources, so one file name
    // gives two of them. The alpha node asks for colour and therefore finds the one that rgb has
    // already loaded.
    EXPECT_NE(grey->fileImage(), rgb->fileImage());
    EXPECT_EQ(grey->fileImage()->kind(), "mono");
    EXPECT_EQ(rgb->fileImage()->kind(), "rgba");
    EXPECT_EQ(alpha->fileImage(), rgb->fileImage());
}

TEST_F(ImageTextureNodeTest, AFailedLoadGoesBackToTheLastGoodFile) {
    loader.files["/i/good.png"] = LDR_RGBA;
    ImageTextureNode* node = image(NT_TEX_IMAGE, "/i/good.png");
    // The pointer serves as an identity: finding the same one after the failure means the old
    // resource was kept, not loaded again. The unchanged serial 1 below says the same of the
    // pixels.
    const FileImage* held = node->fileImage();
    setFile(node, "/i/missing.png");
    EXPECT_EQ(node->fileImage(), held);
    EXPECT_EQ(text(node, A_FILENAME), "/i/good.png");
    EXPECT_EQ(pixelSerial(node), 1);

    // A node that never loaded keeps its embedded pixels; only the file name goes.
    ImageTextureNode* embedded = image(NT_TEX_IMAGE);
    // 42 differs from the serial 1 of the only successful load in this test, so these bytes can
    // only be the embedded ones.
    const unsigned char bytes[4] = {42, 0, 0, 255};
    embedded->attributes().attribute(A_BUFFER).setByteArray(makeRef<ConstRefArray<unsigned char>>(bytes, 4));
    setFile(embedded, "/i/missing.png");
    EXPECT_EQ(embedded->fileImage(), nullptr);
    EXPECT_EQ(text(embedded, A_FILENAME), "");
    EXPECT_EQ(pixelSerial(embedded), 42);
}

TEST_F(ImageTextureNodeTest, ClearingTheFileKeepsThePixelsAsEmbeddedData) {
    loader.files["/i/good.png"] = LDR_RGBA;
    ImageTextureNode* node = image(NT_TEX_IMAGE, "/i/good.png");
    // This reference keeps the resource alive after the node lets go of it, so that its owners can
    // still be asked for below.
    FileDataRef<> resource = node->fileData();
    // A reload is requested together with the clearing. With no file left to read, the flag must
    // still be reset and the load count must stay at 1.
    node->attributes().attribute(A_RELOAD).setBool(true);
    setFile(node, "");
    EXPECT_EQ(node->fileImage(), nullptr);
    EXPECT_FALSE(resource->hasOwner(node));
    EXPECT_EQ(pixelSerial(node), 1);
    EXPECT_TRUE(node->hasData());
    EXPECT_FALSE(node->attributes().attribute(A_RELOAD).getBool());
    EXPECT_EQ(loader.loads, 1);
}

TEST_F(ImageTextureNodeTest, InteractiveCreationLoadsTheChosenFileAndAdaptsToIt) {
    testdoubles::ScriptedFileChooser chooser;
    testdoubles::ScopedFileChooser installed(&chooser);
    loader.files["/i/sky.exr"] = HDR_RGBA;
    loader.files["/i/wood.png"] = LDR_RGBA;
    // The extension is in upper case on purpose: the spherical projection expected below must not
    // depend on its case.
    loader.files["/i/X.IES"] = HDR_MONO;
    const size_t before = root.items().size();

    // The choices are used up in order: an empty name stands for a cancelled dialog, and the
    // second names a file the loader does not know. Both attempts must return null and leave no
    // half-made node in the scene.
    chooser.choices = {FileName(), FileName("/i/missing.png")};
    EXPECT_EQ(root.createNode(NT_TEX_IMAGE, 0, "", true, true, {0, 0}), nullptr);  // cancelled
    EXPECT_EQ(root.createNode(NT_TEX_IMAGE, 0, "", true, true, {0, 0}), nullptr);  // the load failed
    EXPECT_EQ(root.items().size(), before);

    struct Case {
        const char* file;
        float gamma;
        NodeType projection;
    };
    const NodeType defaultProjection = NT_PROJ_UVW;
    // The float image gets gamma 1 and the 8-bit one 2.2. Both keep the default projection, and
    // only the IES file brings a spherical one.
    const Case cases[] = {
        {"/i/sky.exr", 1.0f, defaultProjection},
        {"/i/wood.png", 2.2f, defaultProjection},
        {"/i/X.IES", 1.0f, NT_PROJ_SPHERICAL},
    };
    for (const Case& c : cases) {
        chooser.choices = {FileName(c.file)};
        // The node type is the same for all three files, so the differences in gamma and
        // projection must come from the chosen file.
        Node* node = root.createNode(NT_TEX_FLOATIMAGE, 0, "", true, true, {0, 0});
        ASSERT_NE(node, nullptr) << c.file;
        // The node is named after the last part of the path, so /i/sky.exr gives sky.exr.
        EXPECT_EQ(node->name(), FileName(c.file).tokens().back());
        EXPECT_FLOAT_EQ(node->pin(P_GAMMA)->getFloat(), c.gamma) << c.file;
        ASSERT_NE(node->pin(P_PROJECTION)->inputNode(), nullptr);
        EXPECT_EQ(node->pin(P_PROJECTION)->inputNode()->type(), c.projection) << c.file;
    }

    // The first request belongs to the cancelled NT_TEX_IMAGE creation, which is why the wildcard
    // is compared with that type and not with the greyscale one used in the loop.
    const FileChooseRequest& request = chooser.requests.front();
    EXPECT_EQ(request.title, "Choose new image file");
    EXPECT_EQ(request.wildcards, imageFileWildcard(NT_TEX_IMAGE));
    EXPECT_EQ(request.folderPreference, A_LAST_IMAGE_DIRECTORY);
    EXPECT_TRUE(request.forOpening);
    EXPECT_EQ(imageFileWildcard(NT_TEX_ALPHAIMAGE), "*.png;*.tif;*.tiff;*.exr");
    EXPECT_EQ(imageFileWildcard(NT_TEX_RGB), "");
}

TEST_F(ImageTextureNodeTest, EmbeddedPixelsAreSavedAsAFileOfTheirType) {
    struct Case {
        ImageType type;
        const char* fileName;
        const char* kind;
    };
    // HDR types are saved as exr and LDR types as png, while the kind follows the channels.
    // LDR_MONO_ALPHA is thus a png of kind mono, although the node itself is a colour node.
    const Case cases[] = {
        {HDR_RGBA, "a_b.exr", "rgba"},
        {LDR_MONO_ALPHA, "a_b.png", "mono"},
        {LDR_RGBA, "a_b.png", "rgba"},
        {HDR_MONO, "a_b.exr", "mono"},
    };
    for (const Case& c : cases) {
        ImageTextureNode* node = image(NT_TEX_IMAGE);
        // The slash would split the file name into a folder and a file, so it has to come out as
        // an underscore.
        node->setName("a/b");
        node->attributes().attribute(A_TYPE).setInt(c.type);
        std::string fileName;
        FileDataRef<> resource = node->createFileData(fileName);
        EXPECT_EQ(fileName, c.fileName);
        ASSERT_TRUE(resource);
        EXPECT_EQ(resource->kind(), c.kind);
        // The new resource must stay out of the registry, where a later load of the same name and
        // kind could pick it up.
        EXPECT_FALSE(FileData::isRegistered(resource->name(), resource->kind()));
    }
}

TEST_F(ImageTextureNodeTest, ScenesStoreTheFileNameButNotThePixelsOrTheReloadFlag) {
    ImageTextureNode* node = image(NT_TEX_IMAGE);
    EXPECT_TRUE(node->isAttributeSaved(A_FILENAME));
    EXPECT_TRUE(node->isAttributeSaved(A_PACKAGE));
    EXPECT_FALSE(node->isAttributeSaved(A_RELOAD));
    EXPECT_FALSE(node->isAttributeSaved(A_BUFFER));
    EXPECT_FALSE(node->isAttributeSaved(A_TYPE));
    // This node has neither a file nor pixels. After clearing a loaded file the answer is true,
    // because the pixels stay behind.
    EXPECT_FALSE(node->hasData());
}

TEST_F(ImageTextureNodeTest, EnvironmentImagesAreMappedSpherically) {
    Node* environment = add(NT_ENV_TEXTURE);
    Node* material = add(NT_MAT_DIFFUSE);
    struct Case {
        NodePin* pin;
        bool spherical;
    };
    const Case cases[] = {{environment->pin(P_TEXTURE), true}, {material->pin(P_DIFFUSE), false}};
    for (const Case& c : cases) {
        Node* node = c.pin->createNode(NT_TEX_IMAGE, 0, "", false, false, {0, 0});
        ASSERT_NE(node, nullptr);
        // The inputs are filled once the node sits on its pin. The same node type then gets a
        // spherical projection below the environment and a UVW one below the material.
        static_cast<ImageTextureNode*>(node)->configureEmptyPins(0);
        Node* projection = node->pin(P_PROJECTION)->inputNode();
        ASSERT_NE(projection, nullptr);
        EXPECT_EQ(projection->type() == NT_PROJ_SPHERICAL, c.spherical);
        if (!c.spherical) {
            EXPECT_EQ(projection->type(), NT_PROJ_UVW);
        }
    }
}

TEST_F(ImageTextureNodeTest, OldUvScalesBecomeOneSharedTransform) {
    // The old version has to be set before the nodes are created, so that they are made as nodes
    // of such a scene and their scale inputs can be edited.
    root.initVersion(1200000, false);
    Node* a = root.createNode(NT_TEX_IMAGE, 0, "", false, true, {0, 0});
    Node* b = root.createNode(NT_TEX_IMAGE, 0, "", false, true, {0, 0});
    Node* own = root.createNode(NT_TEX_IMAGE, 0, "", false, true, {0, 0});
    Node* ownScale = own->pin(P_SCALE)->inputNode();
    ASSERT_NE(ownScale, nullptr);
    ownScale->attributes().attribute(A_VALUE).setFloat2({4, 4});
    Node* shared = root.createNode(ownScale->type(), 0, "", false, true, {0, 0});
    // A y scale of 0 has no inverse, so y takes over the x scale and this counts as {2, 2}.
    shared->attributes().attribute(A_VALUE).setFloat2({2, 0});
    a->pin(P_SCALE)->connectTo(shared, 0);
    b->pin(P_SCALE)->connectTo(shared, 0);

    root.convertAndEvaluate(false);
    Node* transform = a->pin(P_TRANSFORM)->inputNode();
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->type(), NT_TRANSFORM_VALUE);
    // Both nodes shared one scale node, so they must end up sharing one transform node rather than
    // getting a copy each.
    EXPECT_EQ(b->pin(P_TRANSFORM)->inputNode(), transform);
    // The factor is the inverse of the scale and the offset is (factor - 1) / 2. Scale 2 gives 0.5
    // and -0.25; scale 4 gives 0.25 and -0.375, as in the quarter matrix below.
    const Matrix<float> expected{{{0.5f, 0, 0, -0.25f}, {0, 0.5f, 0, -0.25f}, {0, 0, 1, 0}}};
    EXPECT_EQ(a->pin(P_TRANSFORM)->getMatrix(), expected);
    const Matrix<float> quarter{{{0.25f, 0, 0, -0.375f}, {0, 0.25f, 0, -0.375f}, {0, 0, 1, 0}}};
    EXPECT_EQ(own->pin(P_TRANSFORM)->getMatrix(), quarter);
}

TEST_F(ImageTextureNodeTest, OldScalesWithoutAUsableInverseCountAsTheDefault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Matrix<float> half{{{0.5f, 0, 0, -0.25f}, {0, 0.5f, 0, -0.25f}, {0, 0, 1, 0}}};
    const Matrix<float> halfY{{{1, 0, 0, 0}, {0, 0.5f, 0, -0.25f}, {0, 0, 1, 0}}};
    // An x without a usable inverse counts as 1, and such a y takes the value of x. So {2, nan}
    // becomes {2, 2}, {0, 0} becomes {1, 1}, and {inf, 2} becomes {1, 2}, which halves y alone.
    // Tiny values such as 1e-7 count as unusable too, although their inverse is finite.
    const struct {
        Vec2<float> scale;
        Matrix<float> expected;
    } cases[] = {
        {{0, 0}, Matrix<float>::identity()},    {{nan, nan}, Matrix<float>::identity()},
        {{inf, -inf}, Matrix<float>::identity()}, {{1e-7f, -1e-7f}, Matrix<float>::identity()},
        {{2, nan}, half},                        {{2, 1e-9f}, half},
        {{inf, 2}, halfY},
    };
    root.initVersion(1200000, false);
    std::vector<Node*> nodes;
    for (const auto& c : cases) {
        nodes.push_back(root.createNode(NT_TEX_IMAGE, 0, "", false, true, {0, 0}));
        nodes.back()->pin(P_SCALE)->inputNode()->attributes().attribute(A_VALUE).setFloat2(c.scale);
    }
    root.convertAndEvaluate(false);
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodes[i]->pin(P_TRANSFORM)->getMatrix(), cases[i].expected);
    }
}

TEST_F(ImageTextureNodeTest, OldScenesGetNoDefaultInputsOnRequest) {
    root.initVersion(1200000, false);
    Node* node = root.createNode(NT_TEX_IMAGE, 0, "", false, false, {0, 0});
    // In a current scene this call fills empty pins, as the environment test shows; in an old one
    // the gamma pin must stay empty.
    static_cast<ImageTextureNode*>(node)->configureEmptyPins(0);
    EXPECT_EQ(node->pin(P_GAMMA)->inputNode(), nullptr);
}

}  // namespace
}  // namespace nodetypes_test
