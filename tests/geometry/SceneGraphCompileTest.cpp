// The scene graph's tree compiled by the geometry library's compile steps (installed when it is loaded): a
// mesh leaf under two placements gives two instances of one compiled mesh.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MeshFixtures.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/compiler/RenderDataCompiler.h"
#include "render/scenegraph/SceneGraph.h"
#include "rendertestsupport/OneTriangleMesh.h"
#include "testsupport/MessageLoop.h"
// After the render headers: it brings the whole namespace into the global one.
#include "ServiceDoubles.h"

using namespace Veltra;

namespace {

class SceneGraphCompileTest : public ::testing::Test {
protected:
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    meshfixtures::OneTriangleMeshes meshes;

    Node* add(NodeType type) { return root.createNode(type, 0, "", false, true, {0, 0}); }
    Node* mesh() {
        Node* node = add(NT_GEO_MESH);
        AttributeSet& a = node->attributes();
        rendertestsupport::setOneTriangle(a);
        a.markDirty(true);
        node->evaluate(false, true);
        return node;
    }
};

TEST_F(SceneGraphCompileTest, InstancesOfOneMeshAreCompiledOnce) {
    Node* leaf = mesh();
    Node* group = add(NT_GEO_GROUP);
    group->attributes().attribute(A_PIN_COUNT).setInt(2);
    group->attributes().markDirty(true);
    group->evaluate(false, true);
    for (uint32_t i = 0; i < 2; ++i) {
        Node* placement = add(NT_GEO_PLACEMENT);
        placement->pin(P_GEOMETRY)->connectTo(leaf, 0);
        Matrix<float> m = Matrix<float>::identity();
        m.m[0][3] = 10.0f * i;
        placement->pin(P_TRANSFORM)->source()->attributes().attribute(A_TRANSFORM).setMatrix(m);
        group->pinIx(i)->connectTo(placement, 0);
    }
    SceneGraph graph;
    graph.setInputs({RefPtr<const AnimationSettings>(new AnimationSettings()), group});
    graph.update(1);
    ASSERT_NE(graph.tree(), nullptr);
    RenderDataCompiler compiler(nullptr);
    compiler.compileNow(graph, 1);
    const GeometryData geometry = compiler.geometry();
    EXPECT_EQ(geometry.instanceCount, 2u);
    EXPECT_EQ(geometry.triangleCount, 1u);  // one compiled mesh behind both instances
    EXPECT_EQ(geometry.bounds[0], 0.0f);
    EXPECT_EQ(geometry.bounds[3], 11.0f);
}

}  // namespace
