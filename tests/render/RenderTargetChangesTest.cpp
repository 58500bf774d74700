// The render target's change handling: what setRenderNodes accepts, starting and stopping, which edits raise
// the change level, forgetting deleted nodes, the film resolution of a render target node.
#include <gtest/gtest.h>

#include <cfloat>

#include "RenderTargetFixture.h"
#include "nodes/NodeGraph.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

using render_test::RenderTargetTest;

TEST_F(RenderTargetTest, WrongTypedNodesAreRefusedAndChangeNothing) {
    Node* film = add(NT_FILM_SETTINGS);
    Node* camera = add(NT_CAM_THINLENS);
    Node* kernel = add(NT_KERN_PATHTRACING);
    struct Case {
        NodeItem* renderTarget;
        NodeItem* geometry;
        NodeItem* camera;
        NodeItem* material;
    };
    // Each case puts one wrong type into one slot. A single bad argument refuses the whole call:
    // the last three pass a valid render target node and still start nothing.
    const Case cases[] = {
        {film, nullptr, nullptr, nullptr},
        {renderTargetNode, camera, nullptr, nullptr},
        {renderTargetNode, nullptr, kernel, nullptr},
        {renderTargetNode, nullptr, camera, camera},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the expected count is 1 every time and does not add up.
        testsupport::LogCapture log;
        target->setRenderNodes(c.renderTarget, c.geometry, c.camera, c.material);
        EXPECT_EQ(log.count("invalid render target node specified"), 1);
        EXPECT_FALSE(target->isRendering());
        EXPECT_EQ(target->currentChangeLevel(), 0u);
        EXPECT_EQ(target->renderTargetNode(), nullptr);
    }
    drainEvents();
    // counts[0] holds the starts and counts[1] the stops. They are read after drainEvents(), so an
    // event still waiting in the queue cannot be missed.
    EXPECT_EQ(consumer.counts[0], 0);
}

TEST_F(RenderTargetTest, StartingPostsOneStartAndAllNullStopsExactlyOnce) {
    startRendering();
    EXPECT_TRUE(target->isRendering());
    EXPECT_EQ(target->renderTargetNode(), renderTargetNode);
    EXPECT_GT(target->distributedChangeLevel(), 0u);
    EXPECT_GT(target->beautyFilm().getRenderPassCount(), 0u);
    // The same node again restarts nothing.
    startRendering();
    drainEvents();
    EXPECT_EQ(consumer.counts[0], 1);

    // Holding the old image keeps its address in use, so the comparison after the stop cannot be
    // misled by a new result at the same place.
    const RefPtr<TonemapResult> imageBefore = target->getTonemapResult();
    target->setRenderNodes(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(target->isRendering());
    EXPECT_EQ(target->beautyFilm().getRenderPassCount(), 0u);
    EXPECT_EQ(target->beautyFilm().getResolution(), (Vec2<uint32_t>{0, 0}));
    EXPECT_EQ(target->distributedChangeLevel(), 0u);
    EXPECT_NE(target->getTonemapResult(), imageBefore);
    // A stopped target gives out an empty result and not a null one, so callers can still ask for
    // its buffers.
    EXPECT_TRUE(target->getTonemapResult()->buffers().empty());
    IntegrationData snapshot;
    // Level 0 is older than any distributed level, so a refusal here means that there is no
    // snapshot at all.
    EXPECT_FALSE(target->getIntegrationData(0, snapshot));

    // Stopping a target that is already stopped posts no second stop event.
    target->setRenderNodes(nullptr, nullptr, nullptr, nullptr);
    drainEvents();
    EXPECT_EQ(consumer.counts[1], 1);
}

TEST_F(RenderTargetTest, UnobservedEditsLeaveTheLevelAndObservedOnesRaiseItByOne) {
    Node* loose = add(NT_FILM_SETTINGS);
    startRendering();
    const uint64_t started = target->currentChangeLevel();

    // A real value change, but on a node that is not connected to the render target.
    pin(loose, P_RESOLUTION).setInt2({64, 64}, 3, false);
    // The same call raises the level for the observed edit below, so an unchanged level is not
    // just an update still waiting.
    changes.notifyUpdate();
    EXPECT_EQ(target->currentChangeLevel(), started);

    changes.sendValueChanged(renderTargetNode);
    changes.notifyUpdate();
    EXPECT_EQ(target->currentChangeLevel(), started + 1);
}

TEST_F(RenderTargetTest, AnEventOnALinkerOnTheWayRaisesTheLevelByOne) {
    NodeGraph* graph = addGraph();
    Node* inner = add(NT_RENDERTARGET, graph);
    Node* linker = add(NT_OUT_RENDERTARGET, graph);
    linker->pinIx(0)->connectTo(inner, 0);
    // The fixture's pointer now names the inner node, so the next check compares with the end of
    // the chain and not with the linker.
    renderTargetNode = inner;
    target->setRenderNodes(linker, nullptr, nullptr, nullptr);
    EXPECT_EQ(target->renderTargetNode(), renderTargetNode);
    const uint64_t started = target->currentChangeLevel();

    changes.sendValueChanged(linker);  // not in the linker's mask: nothing
    changes.notifyUpdate();
    EXPECT_EQ(target->currentChangeLevel(), started);

    // The linker still leads to the same node. The event alone raises the level; whether the
    // target really changed is not compared.
    changes.sendConnectionChanged(linker->pinIx(0), inner);
    changes.notifyUpdate();
    EXPECT_EQ(target->currentChangeLevel(), started + 1);
}

TEST_F(RenderTargetTest, AFrameRateChangeRaisesOnceAndNotifiesOnceSubsamplingRaisesNothing) {
    startRendering();
    const uint64_t started = target->currentChangeLevel();
    // The current rate is read first, so adding 5 is a real change whatever the project starts
    // with.
    const float rate = projectSettings->attributes().attribute(A_FRAMES_PER_SECOND).getFloat();

    setProjectFloat(A_FRAMES_PER_SECOND, rate + 5);
    EXPECT_EQ(target->currentChangeLevel(), started + 1);
    EXPECT_EQ(timeObserver.frameRateChanges, 1);
    // Setting the same rate again must neither raise the level nor notify the observer.
    setProjectFloat(A_FRAMES_PER_SECOND, rate + 5);
    EXPECT_EQ(target->currentChangeLevel(), started + 1);
    EXPECT_EQ(timeObserver.frameRateChanges, 1);

    // The new subsampling is available at once through subsampling(), without a new level.
    setProjectInt(A_SUBSAMPLING, 2);
    EXPECT_EQ(target->currentChangeLevel(), started + 1);
    EXPECT_EQ(target->subsampling(), 2);
}

TEST_F(RenderTargetTest, RegionAndContinueOnlyRaiseTheLevelWhenSomethingChanges) {
    startRendering();
    const uint64_t started = target->currentChangeLevel();
    struct Step {
        const char* what;
        bool enabled;
        uint32_t corner;
        uint32_t feather;
        uint64_t raise;
    };
    // The raises add up to 3 over the six steps. While the region is off its corners and feather
    // do not count: the last step changes both and raises nothing.
    const Step steps[] = {
        {"disabling a disabled region", false, 5, 0, 0},
        {"enabling", true, 8, 2, 1},
        {"the same region again", true, 8, 2, 0},
        {"other corners", true, 9, 2, 1},
        {"disabling", false, 9, 2, 1},
        {"disabling again with other corners", false, 3, 7, 0},
    };
    uint64_t expected = started;
    for (const Step& step : steps) {
        target->setRenderRegion(step.enabled, {1, 1}, {step.corner, step.corner}, step.feather);
        expected += step.raise;
        EXPECT_EQ(target->currentChangeLevel(), expected) << step.what;
    }
    // Nothing was paused, so there is nothing to resume and the level must stay.
    target->continueRendering();
    EXPECT_EQ(target->currentChangeLevel(), expected);
    EXPECT_FALSE(target->isRenderingPaused());
}

TEST_F(RenderTargetTest, DeletingThePreviewedMaterialDropsTheMaterialAndItsGeometry) {
    Node* mesh = add(NT_GEO_MESH);
    Node* material = add(NT_MAT_DIFFUSE);
    // The render target's own mesh is overridden while a geometry is passed to setRenderNodes().
    // It is what the target has to return to.
    Node* ownMesh = add(NT_GEO_MESH);
    pin(renderTargetNode, P_MESH).connectTo(ownMesh, 0);
    target->setRenderNodes(renderTargetNode, mesh, nullptr, material);
    // Calling back() on an empty vector is undefined, so this has to end the test first.
    ASSERT_FALSE(graph->inputs.empty());
    EXPECT_EQ(graph->inputs.back().geometry, mesh);
    EXPECT_EQ(graph->inputs.back().material, material);

    root.deleteItem(material, true);
    changes.notifyUpdate();
    EXPECT_TRUE(target->isRendering());
    EXPECT_EQ(graph->inputs.back().material, nullptr);
    // The previewed mesh was not deleted, yet it is dropped along with the material and the node's
    // own mesh takes its place.
    EXPECT_EQ(graph->inputs.back().geometry, ownMesh);
}

TEST_F(RenderTargetTest, DeletingTheRenderTargetNodeStopsRendering) {
    startRendering();
    root.deleteItem(renderTargetNode, true);
    // The node is gone, so the fixture's pointer is cleared before anything can use it again.
    renderTargetNode = nullptr;
    changes.notifyUpdate();
    EXPECT_FALSE(target->isRendering());
    EXPECT_EQ(target->renderTargetNode(), nullptr);
    drainEvents();
    EXPECT_EQ(consumer.counts[1], 1);
}

TEST_F(RenderTargetTest, FilmResolutionFollowsTheFilmSettingsInput) {
    Node* film = add(NT_FILM_SETTINGS);
    pin(film, P_RESOLUTION).setInt2({320, 200}, 0, false);
    // The film settings exist but are not connected yet, so the render target node still gives its
    // default size.
    EXPECT_EQ(target->getFilmResolution(*renderTargetNode), (Vec2<int>{1024, 512}));
    pin(renderTargetNode, P_FILM_SETTINGS).connectTo(film, 0);
    EXPECT_EQ(target->getFilmResolution(*renderTargetNode), (Vec2<int>{320, 200}));

    testsupport::LogCapture log;
    EXPECT_EQ(RenderTarget::filmResolutionOf(nullptr), (Vec2<unsigned int>{0, 0}));
    // A film settings node does hold a resolution, but only a render target node is accepted, so
    // this gives 0 x 0 and a message just as null does.
    EXPECT_EQ(target->getFilmResolution(*film), (Vec2<int>{0, 0}));
    EXPECT_EQ(log.count("can't fetch film resolution from invalid render target node handle"), 2);
}

TEST_F(RenderTargetTest, SceneBoundsAreEmptyUntilAGeometryIsDistributed) {
    Vec3<float> min;
    Vec3<float> max;
    target->getSceneBounds(min, max);
    // An inverted box marks the empty state: taking the minimum and maximum with any point turns
    // it into exactly that point.
    EXPECT_EQ(min.x, FLT_MAX);
    EXPECT_EQ(max.z, -FLT_MAX);

    // Six different values, set before the start, so that a swapped or lost component shows in the
    // loop below.
    const float bounds[6] = {-1, -2, -3, 4, 5, 6};
    std::copy(std::begin(bounds), std::end(bounds), graph->bounds);
    startRendering();
    float state[6];
    target->getCameraState(state);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(state[i], bounds[i]);

    IntegrationData snapshot;
    const uint64_t level = target->currentChangeLevel();
    // The argument is the level the caller already has. One level behind gets the snapshot; the
    // current level gets false, as there is nothing newer.
    EXPECT_TRUE(target->getIntegrationData(level - 1, snapshot));
    EXPECT_EQ(snapshot.changeLevel, level);
    EXPECT_FALSE(target->getIntegrationData(level, snapshot));
}

}  // namespace
