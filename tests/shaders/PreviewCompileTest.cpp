// Previews and roots: a texture or material as material position 0, the graphs that can't be previewed, the
// environment root entry, the root setters and the shader system installed behind the preview services.
#include "ShaderFixture.h"
#include "shaders/PreviewShaderSystemAdapter.h"
#include "testsupport/LogCapture.h"

namespace shaders_test {
namespace {

using PreviewCompileTest = ShaderTest;

TEST_F(PreviewCompileTest, TextureIsShownOnThePreviewDiffuseAtPositionZero) {
    Node* checks = make(NT_TEX_CHECKS);
    const uint16_t root = system->compilePreviewGraph(checks, 5);
    EXPECT_EQ(system->changeLevel(), 5u);
    ASSERT_EQ(system->materialInfos().size(), 1u);
    EXPECT_EQ(system->materialInfos()[0].words[0], root);
    EXPECT_EQ(word(root, 0) & 0x000F, MATERIAL_DIFFUSE);
    // The texture must go on a diffuse entry of the preview's own. Pointing word 2 of the default
    // material at it would alter that material for its other users.
    EXPECT_NE(root, system->defaults().material);
    EXPECT_EQ(word(root, 2), entryIndex(checks));
    EXPECT_EQ(word(entryIndex(checks), 0), OP_CHECKS);
}

TEST_F(PreviewCompileTest, GraphWithOneMaterialOutputPreviewsTheNodeInside) {
    NodeGraph* graph = addGraph(GT_STANDARD);
    Node* glossy = add(NT_MAT_GLOSSY, "", graph);
    Node* out = add(NT_OUT_MATERIAL, "", graph);
    out->pin(P_INPUT)->connectTo(glossy, 0);
    const uint16_t root = system->compilePreviewGraph(graph, 2);
    // The root is the entry of the node behind the output linker. Unlike a texture, a material
    // needs no diffuse entry around it.
    EXPECT_EQ(root, entryIndex(glossy));
    EXPECT_EQ(word(root, 0) & 0x000F, MATERIAL_GLOSSY);
}

TEST_F(PreviewCompileTest, GraphsThatCantBePreviewedLogAndLeaveTheSystemAsItWas) {
    NodeGraph* two = addGraph(GT_STANDARD);
    add(NT_OUT_TEXTURE, "", two);
    add(NT_OUT_MATERIAL, "", two);
    NodeGraph* geometry = addGraph(GT_STANDARD);
    add(NT_OUT_GEOMETRY, "", geometry);
    NodeGraph* none = addGraph(GT_STANDARD);
    struct Case {
        NodeGraph* graph;
        const char* message;
    };
    // Two outputs and none fail the same test, not exactly one. The geometry graph passes it,
    // having a single output, and is turned down for the kind of that output.
    for (const Case c : {Case{two, "tried to preview a node graph with not exactly 1 output linker"},
                         Case{none, "tried to preview a node graph with not exactly 1 output linker"},
                         Case{geometry, "tried to preview a node graph with no texture/material output linker"}}) {
        // Compiling at level 1 in each round gives a known start, so that finding level 1
        // afterwards proves the refused call did not take over its 9. The log is captured from
        // after this compile.
        system->compile(1);
        const size_t nodes = system->nodes().size();
        testsupport::LogCapture log;
        EXPECT_EQ(system->compilePreviewGraph(c.graph, 9), kNone);
        EXPECT_TRUE(log.contains(c.message)) << c.message;
        EXPECT_EQ(system->changeLevel(), 1u);
        EXPECT_EQ(system->nodes().size(), nodes);
        EXPECT_EQ(system->materialInfos().size(), 0u);
    }
}

TEST_F(PreviewCompileTest, NullItemIsReportedAndShowsTheDefaultMaterial) {
    testsupport::LogCapture log;
    // A null item is handled differently from a graph that can't be previewed: it is logged too,
    // but the default material is returned and fills position 0, where those graphs give kNone and
    // no material.
    EXPECT_EQ(system->compilePreviewGraph(nullptr, 2), system->defaults().material);
    EXPECT_EQ(log.count("Tried to access null item"), 1);
    EXPECT_EQ(system->materialInfos().size(), 1u);
}

TEST_F(PreviewCompileTest, EnvironmentEntryAndTheDaylightWithoutSkyTexture) {
    Node* environment = make(NT_ENV_TEXTURE);
    Node* power = environment->pin(P_POWER)->inputNode();
    ASSERT_NE(power, nullptr);
    setValue(power, 2.0f);
    Node* medium = make(NT_MED_SCATTERING);
    connect(environment, P_MEDIUM, medium);
    // The second argument picks the root: false sets the environment read by environmentEntry,
    // true the visible environment that the daylight below goes into. The two are kept apart, each
    // with its own medium.
    system->setRootItem(environment, false);
    const uint16_t e = system->environmentEntry();
    ASSERT_NE(e, kNone);
    EXPECT_EQ(word(e, 0), OP_ENVIRONMENT);
    EXPECT_EQ(word(e, 1), kNone);
    EXPECT_NE(word(e, 2), kNone);
    // Word 3 is an index into the float table, not the power itself. That is why the edit below
    // can change the value while the entry and the node count stay as they are.
    EXPECT_FLOAT_EQ(floatAt(word(e, 3)), 2.0f);
    for (int w = 4; w < 8; ++w) EXPECT_EQ(word(e, w), kNone);
    EXPECT_EQ(system->environmentMedium(), entryIndex(medium));

    // A power edit rewrites the float only.
    const size_t nodes = system->nodes().size();
    setValue(power, 3.0f);
    system->update(2);
    EXPECT_EQ(system->environmentEntry(), e);
    EXPECT_EQ(system->nodes().size(), nodes);
    EXPECT_FLOAT_EQ(floatAt(word(e, 3)), 3.0f);

    Node* daylight = make(NT_ENV_DAYLIGHT);
    // Connecting null takes the sky texture away. The daylight then gets no entry at all, but its
    // medium is still compiled, so the medium can't be made to depend on the environment entry.
    connect(daylight, P_TEXTURE, nullptr);
    Node* daylightMedium = make(NT_MED_ABSORPTION);
    connect(daylight, P_MEDIUM, daylightMedium);
    system->setRootItem(daylight, true);
    EXPECT_EQ(system->visibleEnvironmentEntry(), kNone);
    EXPECT_NE(system->visibleEnvironmentMedium(), kNone);
    EXPECT_EQ(system->visibleEnvironmentMedium(), entryIndex(daylightMedium));
    EXPECT_EQ(system->entryOf(daylight), nullptr);
}

TEST_F(PreviewCompileTest, DeferredSettersCompileNothingAndTheRebuildCompilesTheRoots) {
    Node* environment = make(NT_ENV_TEXTURE);
    Node* ao = make(NT_TEX_CHECKS);
    system->setRootItemDeferred(environment, false);
    system->setKernelTextureItemDeferred(ao);
    // The deferred setters store the item and ask for a rebuild. Both entries stay kNone until
    // update(3) carries it out.
    EXPECT_TRUE(system->needsRebuild());
    EXPECT_EQ(system->environmentEntry(), kNone);
    EXPECT_EQ(system->kernelTextureEntry(), kNone);
    system->update(3);
    EXPECT_EQ(word(system->environmentEntry(), 0), OP_ENVIRONMENT);
    EXPECT_EQ(word(system->kernelTextureEntry(), 0), OP_CHECKS);

    // The same item again changes nothing; the immediate setter compiles a new one at once.
    system->setKernelTextureItemDeferred(ao);
    // The update has cleared the request, and setting the item that is already there must not
    // raise it again, or an unchanged scene would be rebuilt for nothing.
    EXPECT_FALSE(system->needsRebuild());
    Node* other = make(NT_TEX_W);
    system->setKernelTextureItem(other);
    EXPECT_FALSE(system->needsRebuild());
    EXPECT_EQ(word(system->kernelTextureEntry(), 0), OP_W);
    system->setRootItem(nullptr, false);
    EXPECT_EQ(system->environmentEntry(), kNone);
}

TEST_F(PreviewCompileTest, PreviewServicesCreateShaderSystemsThatShareTheirTables) {
    PreviewShaderSystemFactory* factory = PreviewServices::shaderSystemFactory();
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<PreviewShaderSystem> preview = factory->createShaderSystem();
    ASSERT_NE(preview, nullptr);
    Node* material = make(NT_MAT_SPECULAR);
    // Zero roughness gives the material both flags, so firstMaterialFlags below is 2 for specular
    // only plus 1 for smooth.
    connect(material, P_ROUGHNESS, makeFloat(0.0f));
    const uint16_t root = preview->compilePreviewGraph(*material, 4);
    EXPECT_NE(root, kNone);
    EXPECT_EQ(preview->lastCompiledLevel(), 4u);
    EXPECT_EQ(preview->firstMaterialFlags(), 3);  // smooth and specular only

    RefPtr<RefCounter> data = preview->shaderData();
    auto* shared = dynamic_cast<SharedShaderSystemData*>(data.get());
    ASSERT_NE(shared, nullptr);
    // The cast is unchecked and relies on the installed factory creating
    // PreviewShaderSystemAdapter objects; another factory would need another way to reach the
    // inner system.
    ShaderSystem& inner = static_cast<PreviewShaderSystemAdapter&>(*preview).system();
    // Comparing the pointers, not the contents, shows that the data hands out the system's own
    // node table and not a copy.
    EXPECT_EQ(shared->data.nodes.table.get(), inner.nodes().shared().get());
    EXPECT_EQ(shared->data.changeLevel, 4u);
    // The image table must exist even though this material uses no image.
    ASSERT_NE(shared->data.images.table, nullptr);
    EXPECT_EQ((*shared->data.materialInfos.table)[0].words[0], root);
}

}  // namespace
}  // namespace shaders_test
