// What the render target renders on selection: renderable items, the four project switches, force and the
// replacement of the rendered item.
#include <gtest/gtest.h>

#include <vector>

#include "RenderSettingsFixture.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "render/target/RenderTargetSelectionManager.h"

using namespace Veltra;

namespace {

// Drives a RenderTargetSelectionManager without rendering anything: its callback only records the
// four nodes it is given, and the tests read the outcome from that list. Requests reach the
// manager in two ways, through selection changes sent by the change manager and through direct
// calls to renderItem. The project settings node holds the switches that decide whether a selected
// kind is rendered. The ball mesh, preview camera and manager are shared through AppServices, so
// SetUp keeps the previous ones and TearDown puts them back.
struct RenderCall {
    NodeItem *renderTarget, *geometry, *camera, *material;
};

class SelectionManagerTest : public render_test::SettingsSceneTest {
protected:
    // Declared before manager, whose callback appends to it, so it is also destroyed after the
    // manager.
    std::vector<RenderCall> calls;
    Node* projectSettings = nullptr;
    Node* previewTarget = nullptr;
    Node* ballMesh = nullptr;
    Node* previewCamera = nullptr;
    Node* previousBall = nullptr;
    Node* previousCamera = nullptr;
    std::unique_ptr<RenderTargetSelectionManager> manager;
    RenderTargetManager* previousManager = nullptr;

    void SetUp() override {
        projectSettings = add(NT_PROJECT_SETTINGS);
        previewTarget = add(NT_RENDERTARGET);
        ballMesh = add(NT_GEO_MESH);
        previewCamera = add(NT_CAM_THINLENS);
        projects.project.projectSettingsNode = projectSettings;
        projects.project.previewRenderTargetNode = previewTarget;
        previousBall = AppServices::setMaterialBallMesh(ballMesh);
        previousCamera = AppServices::setPreviewCamera(previewCamera);
        // Materials are rendered on selection in every test unless it turns this off; tests that
        // need another kind turn on its switch themselves.
        setSwitch(A_RENDER_MATERIAL_NODES, true);
        manager = std::make_unique<RenderTargetSelectionManager>(
            changes, [this](NodeItem* t, NodeItem* g, NodeItem* c, NodeItem* m) { calls.push_back({t, g, c, m}); });
        previousManager = AppServices::setRenderTargetManager(manager.get());
    }
    void TearDown() override {
        // The previous manager goes back first, so AppServices never points to a destroyed one.
        AppServices::setRenderTargetManager(previousManager);
        manager.reset();
        AppServices::setMaterialBallMesh(previousBall);
        AppServices::setPreviewCamera(previousCamera);
    }
    // Changes the attribute without notifying anyone, so a test sees the effect at its next
    // selection, replacement or renderItem call.
    void setSwitch(AttributeId id, bool on) { projectSettings->attributes().attribute(id).setBool(on); }
    void selectOnly(std::vector<NodeItem*> items) { changes.setSelection(items, {}, false, true); }
};

TEST_F(SelectionManagerTest, EachKindIsHandedToTheRenderTargetItsWay) {
    for (AttributeId id : {A_RENDER_RENDERTARGET_NODES, A_RENDER_MESH_NODES, A_RENDER_TEXTURE_NODES}) setSwitch(id, true);
    Node* target = add(NT_RENDERTARGET);
    Node* mesh = add(NT_GEO_MESH);
    Node* material = add(NT_MAT_DIFFUSE);
    Node* texture = add(NT_TEX_RGB);
    // Calls are recorded in list order: 0 is the render target, 1 the mesh, 2 the material and 3
    // the texture.
    for (Node* node : {target, mesh, material, texture}) manager->renderItem(node, false);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].renderTarget, target);
    EXPECT_EQ(calls[0].geometry, nullptr);
    EXPECT_EQ(calls[1].renderTarget, previewTarget);
    EXPECT_EQ(calls[1].geometry, mesh);
    EXPECT_EQ(calls[1].material, nullptr);
    // Materials and textures have no shape of their own, so both are shown on the ball mesh
    // through the preview camera.
    for (int i : {2, 3}) {
        EXPECT_EQ(calls[i].renderTarget, previewTarget);
        EXPECT_EQ(calls[i].geometry, ballMesh);
        EXPECT_EQ(calls[i].camera, previewCamera);
    }
    EXPECT_EQ(calls[3].material, texture);
    EXPECT_EQ(manager->renderedItem(), texture);
    // Passing true for force overrides the switches, but it doesn't make a camera renderable.
    manager->renderItem(add(NT_CAM_THINLENS), true);  // not renderable
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(SelectionManagerTest, TwoSelectedRenderTargetsChangeNothing) {
    // With the switch on, the empty call list must come from the double selection and not from a
    // disabled kind.
    setSwitch(A_RENDER_RENDERTARGET_NODES, true);
    selectOnly({add(NT_RENDERTARGET), add(NT_RENDERTARGET)});
    EXPECT_TRUE(calls.empty());
}

TEST_F(SelectionManagerTest, GraphWithOneMaterialOutputPreviewsItAndWithTwoKindsNothing) {
    NodeGraph* graph = addGraph();
    Node* linker = add(NT_OUT_MATERIAL, graph);
    ASSERT_EQ(graph->outputLinkers().size(), 1u);
    EXPECT_EQ(RenderTargetSelectionManager::renderableItem(graph), linker);
    selectOnly({graph});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].material, linker);

    // A geometry output beside the material output leaves no single item to preview, so the graph
    // yields null.
    add(NT_OUT_GEOMETRY, graph);
    EXPECT_EQ(RenderTargetSelectionManager::renderableItem(graph), nullptr);
    EXPECT_EQ(RenderTargetSelectionManager::renderableItem(nullptr), nullptr);
}

TEST_F(SelectionManagerTest, SwitchOffStopsSelectionButNotForce) {
    setSwitch(A_RENDER_MATERIAL_NODES, false);
    Node* material = add(NT_MAT_DIFFUSE);
    selectOnly({material});
    EXPECT_TRUE(calls.empty());
    manager->renderItem(material, true);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].material, material);
}

TEST_F(SelectionManagerTest, ReplacingTheRenderedMaterialKeepsRenderingTheNewNode) {
    Node* diffuse = add(NT_MAT_DIFFUSE);
    selectOnly({diffuse});
    ASSERT_EQ(calls.size(), 1u);
    // Turned off after diffuse was rendered: the swap must still render glossy, because it takes
    // the place of the rendered item and is not treated as a fresh selection.
    setSwitch(A_RENDER_MATERIAL_NODES, false);
    Node* glossy = add(NT_MAT_GLOSSY);
    changes.swapSelection(diffuse, glossy);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].material, glossy);
    EXPECT_EQ(manager->renderedItem(), glossy);

    // replacing an item that is not rendered changes nothing
    Node* other = add(NT_MAT_SPECULAR);
    // By now glossy is the rendered item, so replacing diffuse must not add a third call.
    manager->onItemReplaced(diffuse, other);
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
