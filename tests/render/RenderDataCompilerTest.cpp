// The render data compiler with a stand-in compile of known length: cancelling by newer inputs, the hand-over
// of an empty scene, the "Compiling scene" item, the visibility of a new UV set and stopping mid-compile.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "RenderSceneFixture.h"
#include "services/AppServices.h"
#include "nodes/NodePin.h"
#include "render/compiler/RenderDataCompiler.h"
#include "render/scenegraph/SceneGraph.h"
#include "rendertestsupport/RecordingStatusBar.h"
#include "rendertestsupport/SteppedCompileSteps.h"
#include "testsupport/MessageLoop.h"

using namespace Veltra;
using rendertestsupport::SteppedCompileCounters;
using rendertestsupport::SteppedCompileSteps;

namespace {

class RenderDataCompilerTest : public rendertest::RenderSceneTest {
protected:
    // Written by the compile steps and read by the tests. It is declared ahead of the compiler, so
    // it outlives it and can be read after the compiler is destroyed.
    SteppedCompileCounters counters;
    std::unique_ptr<SceneGraph> graph = std::make_unique<SceneGraph>(std::make_unique<NullSceneShaderSystem>());
    std::unique_ptr<RenderDataCompiler> compiler;
    // Raised before each use, so the first offer has level 1 and no two offers in a test share a
    // level.
    uint64_t level = 0;

    void TearDown() override {
        // The compiler goes first, which ends a compile still running before the graph it was
        // offered is freed.
        compiler.reset();
        graph.reset();
        AppServices::setStatusBar(nullptr);
    }

    // One compile lasts about steps times stepMs: 20 steps of 10 ms give some 200 ms in which a
    // test can interfere.
    void makeCompiler(int steps, int stepMs) {
        compiler = std::make_unique<RenderDataCompiler>(nullptr,
                                                        std::make_unique<SteppedCompileSteps>(counters, steps, stepMs));
    }

    // Makes a single triangle: three vertices and one polygon that uses all three. The node is
    // marked dirty and evaluated only after both arrays are set, so the evaluation sees a complete
    // mesh.
    Node* mesh() {
        Node* node = add(NT_GEO_MESH);
        AttributeSet& a = node->attributes();
        const std::vector<Vec3<float>> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        a.attribute(A_VERTICES).setFloat3Array(makeRef<ConstRefArray<Vec3<float>>>(vertices.data(), vertices.size()));
        a.attribute(A_VERTICES_PER_POLY).setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{3}));
        a.markDirty(true);
        node->evaluate(false, true);
        return node;
    }

    // Builds the graph for the root at the next level and offers it.
    bool offer(Node* root) {
        SceneGraphInputs inputs;
        inputs.animation = RefPtr<const AnimationSettings>(new AnimationSettings());
        inputs.geometry = root;
        graph->setInputs(inputs);
        graph->update(++level);
        return compiler->offerInputs(*graph, level);
    }
    // Keeps the inputs and raises only the level, so the result tells whether the graph itself has
    // changed since the last offer.
    bool offerUpdate() {
        graph->update(++level);
        return compiler->offerInputs(*graph, level);
    }
    bool waitIdle(int timeoutMs = 5000) {
        return testsupport::runMessageLoopUntil([&] { return compiler->idle(); }, timeoutMs);
    }
};

TEST_F(RenderDataCompilerTest, StartsWithACompiledEmptyJob) {
    makeCompiler(20, 1);
    // No message loop has run yet, so the constructor has already compiled the empty job. Later
    // tests count from this one.
    EXPECT_EQ(counters.jobsCreated, 1);
    EXPECT_EQ(counters.compilesFinished, 1);
    EXPECT_TRUE(compiler->idle());
    EXPECT_EQ(compiler->geometry().instanceCount, 0u);
    EXPECT_EQ(compiler->geometry().bounds[0], FLT_MAX);
}

TEST_F(RenderDataCompilerTest, AnEditMidCompileCancelsItAndTheNewestTreeIsCompiled) {
    makeCompiler(20, 10);
    Node* leaf = mesh();
    ASSERT_TRUE(offer(leaf));
    // The empty job is the first start, so a count of two means that the mesh's compile has begun.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return counters.compilesStarted >= 2; }));
    const uint64_t first = level;

    // Without this change the next offer would find nothing new and return false.
    changes.sendValueChanged(leaf);
    ASSERT_TRUE(offerUpdate());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(counters.compilesCancelled, 1);
    EXPECT_EQ(counters.compilesFinished, 2);  // the empty job and the newest tree
    // Level 1 belongs to the cancelled compile; the one that finished is level 2.
    EXPECT_EQ(counters.lastCompiledLevel, level);
    EXPECT_GT(level, first);
    const GeometryData geometry = compiler->geometry();
    EXPECT_EQ(geometry.changeLevel, level);
    EXPECT_EQ(geometry.instanceCount, 1u);
}

TEST_F(RenderDataCompilerTest, AGraphWithoutTreeStillHandsOverAJobAndEmptiesTheGeometry) {
    makeCompiler(1, 1);
    ASSERT_TRUE(offer(mesh()));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(compiler->geometry().instanceCount, 1u);
    const int jobs = counters.jobsCreated;

    // A group without children yields no tree. The compiler must still take it, or the triangle's
    // instance count of 1 would stay in place.
    ASSERT_TRUE(offer(add(NT_GEO_GROUP)));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(counters.jobsCreated, jobs + 1);
    EXPECT_EQ(compiler->geometry().instanceCount, 0u);
    EXPECT_EQ(compiler->currentChangeLevel(), level);
}

TEST_F(RenderDataCompilerTest, UnchangedPartsAreNotTakenAgain) {
    makeCompiler(1, 1);
    ASSERT_TRUE(offer(mesh()));
    ASSERT_TRUE(waitIdle());
    const int jobs = counters.jobsCreated;
    // A higher level alone is no reason for a new job; some part of the graph has to differ.
    EXPECT_FALSE(offerUpdate());
    EXPECT_EQ(counters.jobsCreated, jobs);
}

TEST_F(RenderDataCompilerTest, ANewUvSetAloneHandsTheVisibilityOver) {
    makeCompiler(1, 1);
    ASSERT_TRUE(offer(mesh()));
    ASSERT_TRUE(waitIdle());
    const int builds = counters.uvBuilds;
    // Only the second argument changes what is compiled here; it comes back as lastUvSet below.
    graph->setBakingSettings(0, 2);
    ASSERT_TRUE(offerUpdate());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(counters.uvBuilds, builds + 1);
    EXPECT_EQ(counters.lastUvSet, 2);
}

TEST_F(RenderDataCompilerTest, AnEmitterChangeRebuildsTheEmitterTablesOnly) {
    makeCompiler(1, 1);
    ASSERT_TRUE(offer(mesh()));
    ASSERT_TRUE(waitIdle());
    const int jobs = counters.jobsCreated;
    const int compiles = counters.compilesStarted;
    const int builds = counters.emitterBuilds;
    MaterialGeometryRecord record;
    record.emitter = {1, 5.0f, false, 1.0f};
    graph->onMaterialChanged(0, record);
    ASSERT_TRUE(offerUpdate());
    ASSERT_TRUE(waitIdle());
    // The geometry is untouched by the new emitter, so the existing job stays in use.
    EXPECT_EQ(counters.jobsCreated, jobs);
    EXPECT_EQ(counters.compilesStarted, compiles);  // the finished job is not compiled again
    EXPECT_EQ(counters.emitterBuilds, builds + 1);
}

TEST_F(RenderDataCompilerTest, ASceneWithoutMaterialsClearsTheEmitterTables) {
    makeCompiler(1, 1);
    // Read after construction, so that a clear made for the empty job is not counted as the
    // scene's.
    const int clears = counters.emitterClears;
    ASSERT_TRUE(offer(add(NT_GEO_GROUP)));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(counters.emitterClears, clears + 1);
    EXPECT_EQ(counters.emitterBuilds, 0);
}

TEST_F(RenderDataCompilerTest, AShortCompileNeverShowsTheProgressItem) {
    testsupport::RecordingStatusBar bar;
    AppServices::setStatusBar(&bar);
    makeCompiler(1, 1);
    ASSERT_TRUE(offer(mesh()));
    ASSERT_TRUE(waitIdle());
    // Runs past the delay after which the item would appear, so a delayed show that outlived the
    // compile would be caught.
    testsupport::runMessageLoopFor(RenderDataCompiler::kProgressDelayMs + 150);
    for (const auto& call : bar.calls()) EXPECT_NE(call.operation, "addItem");
}

TEST_F(RenderDataCompilerTest, ALongCompileShowsABusyItemUntilItIsPublished) {
    testsupport::RecordingStatusBar bar;
    AppServices::setStatusBar(&bar);
    // About 625 ms (25 x 25). The compile has to outlast the progress delay, otherwise
    // progressShown() never turns true.
    makeCompiler(25, 25);
    ASSERT_TRUE(offer(mesh()));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return compiler->progressShown(); }));
    ASSERT_FALSE(bar.items().empty());
    const auto* item = dynamic_cast<const ProgressBarItem*>(bar.items().front());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Compiling scene");
    // A negative progress marks the item as busy, without a percentage.
    EXPECT_LT(item->progress(), 0.0);
    EXPECT_EQ(bar.calls().front().placement, 1);

    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(compiler->progressShown());
    EXPECT_TRUE(bar.items().empty());
    EXPECT_EQ(bar.calls().back().operation, "removeItem");
}

TEST_F(RenderDataCompilerTest, DestroyingMidCompileCancelsAndJoins) {
    // A full run would take about two seconds, which leaves ample time to destroy the compiler in
    // the middle of it.
    makeCompiler(200, 10);
    ASSERT_TRUE(offer(mesh()));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return counters.compilesStarted >= 2; }));
    const auto before = std::chrono::steady_clock::now();
    compiler.reset();
    // Staying below the stop limit shows that the compile reacted to the cancel and that the wait
    // did not simply run out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(RenderDataCompiler::kStopWaitMs));
    EXPECT_EQ(counters.compilesCancelled, 1);
}

TEST_F(RenderDataCompilerTest, CompileNowRunsOnTheCallingThread) {
    makeCompiler(2, 1);
    graph->setInputs({RefPtr<const AnimationSettings>(new AnimationSettings()), mesh()});
    graph->update(++level);
    // No message loop runs between this call and the checks, so the result has to be in place when
    // it returns.
    compiler->compileNow(*graph, level);
    EXPECT_TRUE(compiler->idle());
    EXPECT_EQ(compiler->geometry().changeLevel, level);
    EXPECT_EQ(compiler->geometry().instanceCount, 1u);
}

}  // namespace
